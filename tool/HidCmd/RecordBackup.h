#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "DeviceConfig.h"

// A copy of a frame's configuration record kept on the computer, so that settings a failed
// store took from the frame can be put back. The file holds the frame it came from and when
// it was saved:
//   offset  size  content (multi-byte values little-endian)
//   0       4     "CVRB"
//   4       2     format version, 1
//   6       2     the frame's vendor id
//   8       2     the frame's product id
//   10      4     the frame's identity word as it reads from the frame
//   14      8     when it was saved, milliseconds since 1970-01-01 UTC
//   22      2     record size, 1936
//   24      1936  the record
//   1960    4     CRC-32 (as zlib computes it) of bytes 0 to 1959
struct RecordBackup {
    static constexpr int kFileSize = 1964;

    int vendorId = 0;
    int productId = 0;
    std::array<std::uint8_t, 4> identityWord{};
    qint64 savedAt = 0;  // milliseconds since 1970 UTC
    ConfigRecord record{};

    bool sameFrame(const RecordBackup& other) const {
        return vendorId == other.vendorId && productId == other.productId &&
               identityWord == other.identityWord;
    }
    QDateTime savedTime() const { return QDateTime::fromMSecsSinceEpoch(savedAt); }

    QByteArray encode() const;
    // Nothing when the bytes are not a whole, undamaged backup of this format.
    static std::optional<RecordBackup> decode(const QByteArray& bytes);
};

// The folder of backups: "backups" in the tool's data folder. Each file is written to a
// temporary name and renamed, so a backup is either whole or not there; the newest 20 are kept.
class RecordBackups {
public:
    static constexpr int kKept = 20;

    explicit RecordBackups(QString folder = DefaultFolder());
    // "backups" in the working folder, which is the tool's data folder.
    static QString DefaultFolder();

    // Writes a new backup and drops the oldest beyond kKept; the file's path, or an empty
    // string when it could not be written.
    QString save(const RecordBackup& backup) const;
    // The backups in the folder whose frame is `frame`'s, newest first.
    QStringList ofFrame(const RecordBackup& frame) const;
    // Whether the folder holds any backup at all, of whatever frame.
    bool hasAny() const { return !newestFirst().isEmpty(); }
    static std::optional<RecordBackup> load(const QString& path);
    QString folder() const { return folder_; }

private:
    // Every readable backup in the folder, newest first.
    QStringList newestFirst() const;
    void pruneOldest() const;

    QString folder_;
};
