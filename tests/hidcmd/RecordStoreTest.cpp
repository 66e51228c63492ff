/*
 * Tests RecordStore's replacement of the config record in a simulated frame's flash. The store
 * reads the identity word and the whole record, writes the old record to a backup file, erases,
 * writes 61 pieces with the tagged piece last, and reads them back. Faults are injected through a
 * hook on the in-process bus that fires once the store has sent a chosen number of requests,
 * setting refusal or failed-read counts. The tests check the three outcomes, Stored, OldRecordKept
 * and RecordLost, against the flash contents and the backup. They also cover backup file encoding,
 * pruning of the backup folder, and the system settings store, which makes no backup file.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "FrameFixture.h"
#include "RecordStore.h"
#include "SystemSettingsStore.h"

namespace {

// Requests of one store, counted from its start: the identity word, the record read whole,
// the erase, the writes (tag piece last), the read-back.
constexpr size_t kFirstRead = 1;
// Request 0 is the identity word and requests 1..61 read the record, so the erase is request 62.
constexpr size_t kErase = kFirstRead + 61;
constexpr size_t kFirstWrite = kErase + 1;
// Writes are 63..123 and read-backs 124..184, so a full store sends 185 requests.
constexpr size_t kFirstReadBack = kFirstWrite + 61;

// Short pauses and budget, so a store that gives up does so quickly.
constexpr StoreBudget kQuickBudget{400, 1, 20};

ConfigRecord Patterned(int seed) {
    ConfigRecord record;
    for (size_t i = 0; i < record.size(); ++i) {
        // Seeds 5 and 77 differ by 72, so oldRecord and newRecord differ in every byte from offset
        // 4 onward; only the first four bytes match.
        record[i] = std::uint8_t(i * 13 + seed);
    }
    std::memcpy(record.data(), "FICA", 4);
    return record;
}

class RecordStoreTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        // The traffic is cleared after seeding the flash, so reportsTo() counts only the store's
        // own requests, which the request constants index into.
        putInFlash(oldRecord);
        frame.clearTraffic();
    }
    // The hook captures this, so it is removed here to keep it from running after the fixture is
    // gone.
    void TearDown() override { framesim::InProcessBus::instance().setAfterRead(nullptr); }

    // Reads the simulated flash directly, so the result does not depend on any fault set on the
    // link.
    ConfigRecord flashRecord() const {
        ConfigRecord record{};
        frame.flash().read(kConfigRecordAddress, record.data(), record.size());
        return record;
    }
    void putInFlash(const ConfigRecord& record) {
        frame.flash().erase(kConfigRecordAddress, kFlashEraseUnit);
        frame.flash().program(kConfigRecordAddress, record.data(), record.size());
    }
    // Runs action once the store has sent `request` requests (0 before its first reply).
    void atRequest(size_t request, std::function<void()> action) {
        framesim::InProcessBus::instance().setAfterRead([this, request, action] {
            // The hook runs after each read the bus serves, so the action is tied to the number of
            // requests sent rather than to time.
            if (reportsTo().size() == request) {
                action();
            }
        });
    }
    StoreResult store(const ConfigRecord& record, const StoreProgress& progress = nullptr) {
        // A fresh transaction per call, writing its backups into the test's temporary folder.
        RecordStore transaction(backupDir.path(), kQuickBudget);
        transaction.setProgress(progress);
        return transaction.store(record);
    }
    QStringList backupFiles() const {
        return QDir(backupDir.path()).entryList({"record-*.bin"}, QDir::Files);
    }

    QTemporaryDir backupDir;
    const ConfigRecord oldRecord = Patterned(5);
    const ConfigRecord newRecord = Patterned(77);
};

TEST_F(RecordStoreTest, BacksUpThenErasesWritesTagLastAndReadsBack) {
    const StoreResult result = store(newRecord);

    ASSERT_EQ(result.outcome, StoreOutcome::Stored);
    EXPECT_EQ(flashRecord(), newRecord);
    const auto sent = reportsTo();
    // 185 requests: kFirstReadBack is 124, plus 61 read-backs.
    ASSERT_EQ(sent.size(), kFirstReadBack + 61);
    EXPECT_EQ(DecodeMemoryCommand(sent[0]).address, kIdentityWordAddress);
    const MemoryCommand erase = DecodeMemoryCommand(sent[kErase]);
    // Code 12 erases 4096 bytes from 0x14000; 10 is a read and 11 a write.
    EXPECT_EQ(erase.code, 12);
    EXPECT_EQ(erase.address, 0x14000u);
    EXPECT_EQ(erase.count, 4096u);
    for (size_t i = 0; i < 61; ++i) {
        EXPECT_EQ(DecodeMemoryCommand(sent[kFirstRead + i]).code, 10);
        EXPECT_EQ(DecodeMemoryCommand(sent[kFirstReadBack + i]).address, 0x14000 + 32 * i);
        // Pieces 1 to 60 in address order, then piece 0 with the tag.
        const MemoryCommand write = DecodeMemoryCommand(sent[kFirstWrite + i]);
        EXPECT_EQ(write.code, 11);
        // For i = 0 the write goes to 0x14020 (piece 1); for i = 60, (60 + 1) % 61 is 0, so piece
        // 0 at 0x14000 is written last.
        EXPECT_EQ(write.address, 0x14000 + 32 * ((i + 1) % 61));
    }
    // The backup holds the record the store replaced, and names this frame.
    const auto backup = RecordBackups::load(result.backupFile);
    ASSERT_TRUE(backup.has_value());
    EXPECT_EQ(backup->record, oldRecord);
    EXPECT_EQ(backup->vendorId, 0x0483);
    // The backup records the vendor and product id of the frame it came from.
    EXPECT_EQ(backup->productId, HidProductId());
}

// A fault strikes at one request of the store: refusals for a while are outlived within the
// budget; refusals that outlast it end with the old record put back, or lost with its backup.
struct StoreFault {
    const char* name;
    size_t atRequest;
    int refusals;
    StoreOutcome outcome;
};

class RecordStoreFaults : public RecordStoreTest,
                          public ::testing::WithParamInterface<StoreFault> {};

TEST_P(RecordStoreFaults, EndsStoredOrWithTheOldRecordOrItsBackup) {
    const StoreFault fault = GetParam();
    // Refusals begin once atRequest requests have been sent; a count of 100000 outlasts
    // kQuickBudget.
    atRequest(fault.atRequest, [this, fault] { frame.faults().refusedCommands = fault.refusals; });
    const StoreResult result = store(newRecord);
    // Cleared before flashRecord so that nothing sent later is refused.
    frame.faults().refusedCommands = 0;

    EXPECT_EQ(result.outcome, fault.outcome);
    const ConfigRecord flash = flashRecord();
    switch (fault.outcome) {
        case StoreOutcome::Stored:
            EXPECT_EQ(flash, newRecord);
            break;
        case StoreOutcome::OldRecordKept:
            EXPECT_EQ(flash, oldRecord);
            break;
        case StoreOutcome::RecordLost:
            // Because the tag piece is written last, a store cut before it leaves a record that
            // must fail validation.
            EXPECT_FALSE(IsConfigRecordValid(flash)) << "a cut store passes for valid";
            break;
    }
    // Whatever the frame holds, the record it held is on the computer once anything was sent.
    if (fault.atRequest >= kErase) {
        const auto backup = RecordBackups::load(result.backupFile);
        ASSERT_TRUE(backup.has_value());
        EXPECT_EQ(backup->record, oldRecord);
    }
}

// The first four cases outlive their refusals. The two that fail before anything is erased keep
// the old record. Refusals from the fifth write onward also block the put-back, so the record is
// lost.
INSTANTIATE_TEST_SUITE_P(
    Faults, RecordStoreFaults,
    ::testing::Values(
        StoreFault{"erase refused once", kErase, 1, StoreOutcome::Stored},
        StoreFault{"three refusals after the erase", kFirstWrite, 3, StoreOutcome::Stored},
        StoreFault{"ten refusals from the fifth write", kFirstWrite + 4, 10, StoreOutcome::Stored},
        StoreFault{"a read-back piece refused", kFirstReadBack + 30, 2, StoreOutcome::Stored},
        StoreFault{"the record never read", kFirstRead, 100000, StoreOutcome::OldRecordKept},
        StoreFault{"every erase refused", kErase, 100000, StoreOutcome::OldRecordKept},
        StoreFault{"every request from the fifth write", kFirstWrite + 4, 100000,
                   StoreOutcome::RecordLost}),
    [](const auto& info) {
        // gtest parameter names may hold only letters, digits and underscores, so every other
        // character becomes '_'.
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

TEST_F(RecordStoreTest, PutsTheOldRecordBackOnceTheFrameTakesWritesAgain) {
    atRequest(kFirstWrite + 4, [this] { frame.faults().refusedCommands = 100000; });
    StoreStep last = StoreStep::ReadingRecord;
    // The callback reports each step, and last keeps the most recent one.
    const StoreResult result = store(newRecord, [this, &last](StoreStep step, int) {
        // The refusals end as the store gives up on the new record.
        if (step == StoreStep::PuttingBack) {
            frame.faults().refusedCommands = 0;
        }
        last = step;
    });

    EXPECT_EQ(result.outcome, StoreOutcome::OldRecordKept);
    // PuttingBack must be the last step reported, so the put-back is not followed by another
    // attempt at the new record.
    EXPECT_EQ(last, StoreStep::PuttingBack);
    EXPECT_EQ(flashRecord(), oldRecord);
}

TEST_F(RecordStoreTest, AFrameThatIsGoneIsNotWaitedFor) {
    atRequest(kFirstWrite + 2, [this] { frame.unplug(); });
    // The long budget means the outcome shows that the store stops on an unplugged frame instead
    // of retrying until the budget runs out.
    RecordStore transaction(backupDir.path(), StoreBudget{60000, 1, 500});
    const StoreResult result = transaction.store(newRecord);

    EXPECT_EQ(result.outcome, StoreOutcome::RecordLost);
    frame.plug();
    const auto backup = RecordBackups::load(result.backupFile);
    ASSERT_TRUE(backup.has_value());
    EXPECT_EQ(backup->record, oldRecord);
}

// A reply the transport failed to read stays with the frame; taken for the next piece's, it would
// shift every piece after it by one: the backup, and the record stored from it, would be wrong.
TEST_F(RecordStoreTest, AFailedReadDoesNotShiftThePiecesAfterIt) {
    // Request 11 is the read of piece 10; 21 failures exceed the 20 that the transport absorbs, so
    // the store must retry that piece itself.
    atRequest(kFirstRead + 10, [this] { frame.faults().failedReads = 21; });
    const StoreResult result = store(newRecord);
    ASSERT_TRUE(result.stored());
    EXPECT_EQ(RecordBackups::load(result.backupFile)->record, oldRecord);

    atRequest(20, [this] { frame.faults().failedReads = 21; });
    ConfigRecord read{};
    // A second read of the stored record under a read fault must return newRecord exactly.
    ASSERT_TRUE(ReadConfigRecordRetrying(read, kQuickBudget));
    EXPECT_EQ(read, newRecord);
}

TEST_F(RecordStoreTest, NothingIsErasedWithoutABackup) {
    // A file where the backup folder should be.
    QFile blocker(backupDir.filePath("backups"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    RecordStore transaction(blocker.fileName(), kQuickBudget);

    EXPECT_EQ(transaction.store(newRecord).outcome, StoreOutcome::OldRecordKept);
    EXPECT_EQ(flashRecord(), oldRecord);
    // 62 requests were sent, the identity word and the 61 reads, with no erase.
    EXPECT_EQ(reportsTo().size(), kErase);
}

TEST_F(RecordStoreTest, ATornRecordIsNotBackedUpOverTheGoodCopy) {
    const StoreResult first = store(newRecord);
    ASSERT_TRUE(first.stored());
    // A later store was cut: the head piece is erased.
    ConfigRecord torn = newRecord;
    // Piece 0, which carries the tag, is erased to 0xFF, so the flash record no longer validates.
    std::fill(torn.begin(), torn.begin() + 32, 0xFF);
    putInFlash(torn);

    const StoreResult second = store(Patterned(9));
    EXPECT_TRUE(second.stored());
    // The torn record is not saved; the store reports the earlier backup, and the folder still
    // holds a single file.
    EXPECT_EQ(second.backupFile, first.backupFile);
    EXPECT_EQ(backupFiles().size(), 1);
}

TEST_F(RecordStoreTest, ABackupRestoresTheRecordByteForByte) {
    const StoreResult result = store(newRecord);
    ASSERT_TRUE(result.stored());
    ConfigRecord erased;
    // All 0xFF, as a fully erased record reads.
    erased.fill(0xFF);
    putInFlash(erased);

    const auto backup = RecordBackups::load(result.backupFile);
    ASSERT_TRUE(backup.has_value());
    ASSERT_TRUE(store(backup->record).stored());
    EXPECT_EQ(flashRecord(), oldRecord);
}

TEST_F(RecordStoreTest, ASharedCopyNotReadWholeIsNeverStored) {
    // After the shared copy is cleared, it no longer counts as read whole, and the store must
    // refuse without sending a request.
    ClearConfigRecord();
    EXPECT_EQ(StoreConfigRecord(configRecord).outcome, StoreOutcome::OldRecordKept);
    EXPECT_TRUE(reportsTo().empty());
}

TEST_F(RecordStoreTest, VerifiedStoreTagsAndGivesTheFrameBackOnlyWhenStored) {
    ASSERT_TRUE(ReadConfigRecord());
    // The head is overwritten with "XXXX", yet the flash must validate afterwards, so the verified
    // store sets the tag itself.
    std::memcpy(configRecord.data(), "XXXX", 4);
    ASSERT_TRUE(StoreConfigRecordVerified(configRecord).stored());
    EXPECT_TRUE(IsConfigRecordValid(flashRecord()));
    // Byte 1 equal to 5 marks the work-mode report, so the last request hands the frame back.
    EXPECT_EQ(reportsTo().back()[1], 5);
}

// The system settings record is stored the same checked way, without a backup file.
TEST_F(RecordStoreTest, SystemSettingsAreStoredCheckedOrPutBack) {
    using Record = SystemSettingsRecord;
    const Record::Bytes old = Record::Fresh(Record::Mac).bytes();
    const Record::Bytes chosen = Record::Fresh(Record::Linux).bytes();
    struct Case {
        const char* name;
        size_t atRequest;  // 0 the read, 1 the erase, 2 the write, 3 the read-back
        int refusals;
        StoreOutcome outcome;
    };
    const Case cases[] = {
        {"three refusals of the write", 2, 3, StoreOutcome::Stored},
        {"a refused read-back", 3, 2, StoreOutcome::Stored},
        {"the record never read", 0, 100000, StoreOutcome::OldRecordKept},
        {"writes refused for good", 2, 100000, StoreOutcome::RecordLost},
    };
    for (const Case& c : cases) {
        frame.flash().erase(Record::kAddress, kFlashEraseUnit);
        frame.flash().program(Record::kAddress, old.data(), old.size());
        frame.clearTraffic();
        // A hook for request 0 would fire only after a request had been sent, so refusals for the
        // read are set before the store starts.
        if (c.atRequest == 0) {
            framesim::InProcessBus::instance().setAfterRead(nullptr);
            frame.faults().refusedCommands = c.refusals;
        } else {
            atRequest(c.atRequest, [this, c] { frame.faults().refusedCommands = c.refusals; });
        }
        const StoreOutcome outcome = StoreSystemSettings(chosen, kQuickBudget);
        frame.faults().refusedCommands = 0;
        EXPECT_EQ(outcome, c.outcome) << c.name;
        // In RecordLost cases the flash content is not checked; only the outcome is.
        Record::Bytes flash{};
        frame.flash().read(Record::kAddress, flash.data(), flash.size());
        if (c.outcome == StoreOutcome::Stored) {
            EXPECT_EQ(flash, chosen) << c.name;
        } else if (c.outcome == StoreOutcome::OldRecordKept) {
            EXPECT_EQ(flash, old) << c.name;
        }
    }
}

// The backup file's own checks.
RecordBackup SampleBackup(std::uint8_t identityLow, qint64 savedAt) {
    RecordBackup backup;
    backup.vendorId = 0x0483;
    backup.productId = 0x2013;
    // Only the identity word's low byte varies between samples, and it tells frames apart in
    // ofFrame.
    backup.identityWord = {identityLow, 0x00, 0x02, 0x01};
    backup.savedAt = savedAt;
    backup.record = Patterned(int(savedAt % 251));
    return backup;
}

TEST(RecordBackupFile, DecodesOnlyWholeUndamagedFiles) {
    const RecordBackup backup = SampleBackup(0x0E, 1781336432123);
    const QByteArray bytes = backup.encode();
    ASSERT_EQ(bytes.size(), RecordBackup::kFileSize);
    const auto back = RecordBackup::decode(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->record, backup.record);
    EXPECT_TRUE(back->sameFrame(backup));
    EXPECT_EQ(back->savedAt, backup.savedAt);

    struct Damage {
        const char* name;
        QByteArray bytes;
    };
    QByteArray flipped = bytes;
    // A single bit at offset 1000 must be enough for decode to reject the file.
    flipped[1000] = char(flipped[1000] ^ 0x10);
    QByteArray otherMagic = bytes;
    otherMagic[0] = 'X';
    for (const Damage& damage : {Damage{"truncated", bytes.left(bytes.size() - 1)},
                                 Damage{"longer", bytes + '\0'}, Damage{"a flipped bit", flipped},
                                 Damage{"another magic", otherMagic}, Damage{"empty", {}}}) {
        EXPECT_FALSE(RecordBackup::decode(damage.bytes).has_value()) << damage.name;
    }
}

TEST(RecordBackupFolder, KeepsTheNewestTwentyAndFindsThoseOfOneFrame) {
    QTemporaryDir dir;
    const RecordBackups backups(dir.path());
    for (int i = 0; i < 25; ++i) {
        // Saves alternate identity bytes: even i uses 0x0E and odd i uses 0x0F, with savedAt
        // rising by one each time.
        ASSERT_FALSE(backups.save(SampleBackup(i % 2 == 0 ? 0x0E : 0x0F, 1000000 + i)).isEmpty());
    }
    // A file of the user's in the folder is left alone.
    QFile other(dir.filePath("notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    // Only the files matching the backup pattern are counted, so notes.txt is neither counted nor
    // removed.
    EXPECT_EQ(QDir(dir.path()).entryList({"record-*.bin"}, QDir::Files).size(),
              RecordBackups::kKept);
    EXPECT_TRUE(other.exists());
    const QStringList even = backups.ofFrame(SampleBackup(0x0E, 0));
    // With 20 kept, the survivors are i = 5..24; the even ones are 6, 8, ..., 24, ten in all,
    // listed newest first from 1000024 down to 1000006.
    ASSERT_EQ(even.size(), 10);
    EXPECT_EQ(RecordBackups::load(even.first())->savedAt, 1000024);
    EXPECT_EQ(RecordBackups::load(even.last())->savedAt, 1000006);
}

}  // namespace
