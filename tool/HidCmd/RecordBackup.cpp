/*
 * Turns a RecordBackup into its fixed-size byte image and back, and manages the folder that holds
 * such files. encode lays out the fields little-endian and seals them with a CRC-32 over
 * everything before the checksum. decode accepts only an image of exact size whose magic, version,
 * record size and checksum all match. RecordBackups::save names a new file from the frame and
 * time, writes it atomically through QSaveFile, then prunes. newestFirst, ofFrame and pruneOldest
 * rebuild their view by decoding each matching file, so files that fail to decode are never listed
 * and never pruned.
 */
#include "RecordBackup.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr char kMagic[4] = {'C', 'V', 'R', 'B'};
constexpr int kFormatVersion = 1;
constexpr int kRecordOffset = 24;
constexpr int kChecksumOffset = kRecordOffset + kConfigRecordSize;
// The checksum takes the last 4 bytes: 24 + 1936 = 1960 and 1960 + 4 = 1964, so any change to the
// header or the record size stops the build here instead of silently changing the file format.
static_assert(kChecksumOffset + 4 == RecordBackup::kFileSize, "layout of the backup file");

// Bitwise CRC-32 with the reflected polynomial and inversion at both ends. 0u - (crc & 1u) is all
// ones when the low bit is set and zero otherwise, so the polynomial is folded in only when a 1
// bit shifts out.
std::uint32_t Crc32(const std::uint8_t* data, int size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Writes the low size bytes of value, least significant first; higher bytes are dropped, so a
// vendor id above 0xFFFF keeps only its low 16 bits.
void PutLittle(std::uint8_t* at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        at[i] = std::uint8_t(value >> (8 * i));
    }
}

// Walks from the last byte down, shifting each earlier byte in below it; bytes 34 12 at size 2
// give 0x1234.
std::uint64_t GetLittle(const std::uint8_t* at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | at[i];
    }
    return value;
}

// record-0483-2013-0e000201-20261213-074032-517.bin: the frame, then the time, for people who look
// into the folder; the program reads both from the contents.
QString FileNameOf(const RecordBackup& backup) {
    // Each identity byte becomes two lowercase hex digits in stored order, so the name shows the
    // same bytes as offset 10 of the file.
    QString identity;
    for (std::uint8_t byte : backup.identityWord) {
        identity += QString("%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return QString("record-%1-%2-%3-%4")
        .arg(backup.vendorId, 4, 16, QLatin1Char('0'))
        .arg(backup.productId, 4, 16, QLatin1Char('0'))
        .arg(identity)
        .arg(backup.savedTime().toUTC().toString("yyyyMMdd-HHmmss-zzz"));
}

const QStringList kNamePattern{QStringLiteral("record-*.bin")};

}  // namespace

// The buffer starts zeroed and every byte is then overwritten. The checksum is computed last, over
// the finished first 1960 bytes, so it must follow every other write.
QByteArray RecordBackup::encode() const {
    QByteArray bytes(kFileSize, '\0');
    auto* at = reinterpret_cast<std::uint8_t*>(bytes.data());
    std::memcpy(at, kMagic, sizeof kMagic);
    PutLittle(at + 4, kFormatVersion, 2);
    PutLittle(at + 6, std::uint16_t(vendorId), 2);
    PutLittle(at + 8, std::uint16_t(productId), 2);
    std::copy(identityWord.begin(), identityWord.end(), at + 10);
    // savedAt travels as its two's-complement bit pattern and decode casts it back, so any qint64,
    // negative ones included, survives the round trip.
    PutLittle(at + 14, std::uint64_t(savedAt), 8);
    PutLittle(at + 22, kConfigRecordSize, 2);
    std::copy(record.begin(), record.end(), at + kRecordOffset);
    PutLittle(at + kChecksumOffset, Crc32(at, kChecksumOffset), 4);
    return bytes;
}

// Checks run cheapest first: size, then magic, version, declared record size and finally the
// checksum. Any mismatch yields nothing rather than a partial backup.
std::optional<RecordBackup> RecordBackup::decode(const QByteArray& bytes) {
    if (bytes.size() != kFileSize) {
        return std::nullopt;
    }
    const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    if (std::memcmp(at, kMagic, sizeof kMagic) != 0 || GetLittle(at + 4, 2) != kFormatVersion ||
        GetLittle(at + 22, 2) != kConfigRecordSize ||
        GetLittle(at + kChecksumOffset, 4) != Crc32(at, kChecksumOffset)) {
        return std::nullopt;
    }
    RecordBackup backup;
    backup.vendorId = int(GetLittle(at + 6, 2));
    backup.productId = int(GetLittle(at + 8, 2));
    std::copy(at + 10, at + 14, backup.identityWord.begin());
    backup.savedAt = qint64(GetLittle(at + 14, 8));
    std::copy(at + kRecordOffset, at + kChecksumOffset, backup.record.begin());
    return backup;
}

RecordBackups::RecordBackups(QString folder) : folder_(std::move(folder)) {}

// Resolved against the process's working directory at each call, so the default folder depends on
// the working directory when a RecordBackups is constructed.
QString RecordBackups::DefaultFolder() {
    return QDir::current().absoluteFilePath(QStringLiteral("backups"));
}

// Returns an empty string when the folder cannot be made or the write fails, and pruning runs only
// after a successful commit. The new file counts among the kKept, so it is itself removed when
// twenty others carry a later savedAt.
QString RecordBackups::save(const RecordBackup& backup) const {
    if (!QDir().mkpath(folder_)) {
        qDebug() << "cannot make the backup folder" << folder_;
        return {};
    }
    const QDir dir(folder_);
    // Two stores within a millisecond keep both backups.
    QString path = dir.absoluteFilePath(FileNameOf(backup) + ".bin");
    // A clash is settled by trying -2, -3 and so on before .bin until a free name turns up.
    for (int n = 2; QFile::exists(path); ++n) {
        path = dir.absoluteFilePath(QString("%1-%2.bin").arg(FileNameOf(backup)).arg(n));
    }
    QSaveFile file(path);
    const QByteArray bytes = backup.encode();
    // QSaveFile writes to a temporary file and renames it only on commit, so a short write or a
    // failed commit leaves nothing under path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qDebug() << "cannot write the backup" << path << file.errorString();
        return {};
    }
    pruneOldest();
    return path;
}

std::optional<RecordBackup> RecordBackups::load(const QString& path) {
    QFile file(path);
    // A backup is small: anything larger is not one, and is not read whole.
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return RecordBackup::decode(file.read(RecordBackup::kFileSize + 1));
}

// A record-*.bin file that fails decode is left out, so a damaged file neither shows nor is
// pruned.
QStringList RecordBackups::newestFirst() const {
    std::vector<std::pair<qint64, QString>> found;
    const QDir dir(folder_);
    for (const QString& name : dir.entryList(kNamePattern, QDir::Files)) {
        const QString path = dir.absoluteFilePath(name);
        if (const auto backup = load(path)) {
            found.emplace_back(backup->savedAt, path);
        }
    }
    // Newest first.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
    QStringList paths;
    for (const auto& entry : found) {
        paths.append(entry.second);
    }
    return paths;
}

// Each listed file is decoded again to compare vendor id, product id and identity word. The
// newest-first order is kept, so first() is the newest backup of that frame.
QStringList RecordBackups::ofFrame(const RecordBackup& frame) const {
    QStringList paths;
    for (const QString& path : newestFirst()) {
        const auto backup = load(path);
        if (backup && backup->sameFrame(frame)) {
            paths.append(path);
        }
    }
    return paths;
}

// Removes everything from index kKept on, that is the 21st newest and older; a failed remove is
// not reported.
void RecordBackups::pruneOldest() const {
    const QStringList paths = newestFirst();
    for (int i = kKept; i < paths.size(); ++i) {
        QFile::remove(paths[i]);
    }
}
