// What a reader that comes once a second gets from the frame's edge-key reports.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "EdgeKeyMailbox.h"

namespace {

// Bytes 2 to 5 carry kind, code, type and keys, each cut to its low eight bits, after the lead
// byte 0xAA and the marker, and the other 58 bytes stay zero. The default marker 0x80 gives an
// edge-key report, and the last case passes 0x0e to make some other input report.
std::array<std::uint8_t, 64> Report(int kind, int code, int type, int keys, int marker = 0x80) {
    std::array<std::uint8_t, 64> report{};
    report[0] = 0xAA;
    report[1] = static_cast<std::uint8_t>(marker);
    report[2] = static_cast<std::uint8_t>(kind);
    report[3] = static_cast<std::uint8_t>(code);
    report[4] = static_cast<std::uint8_t>(type);
    report[5] = static_cast<std::uint8_t>(keys);
    return report;
}

// Turns one collect() into "kind code type keys", so each visit compares as one string; when there
// is nothing to collect it reads "0 0 0 0".
std::string Collected(EdgeKeyMailbox& mailbox) {
    const EdgeKeyMailbox::Report r = mailbox.collect();
    return std::to_string(r.kind) + " " + std::to_string(r.code) + " " + std::to_string(r.type) +
           " " + std::to_string(r.keys);
}

TEST(EdgeKeyMailboxTest, EventsOnceEachAndShortTouchesOfHeldKeysCount) {
    using Reports = std::vector<std::array<std::uint8_t, 64>>;
    const struct {
        const char* name;
        Reports reports;                  // what came before the visits
        std::vector<std::string> visits;  // what each visit gets
    } cases[] = {
        {"nothing came", {}, {"0 0 0 0"}},
        {"an event is handed out once", {Report(5, 1, 0, 0)}, {"5 1 0 0", "0 0 0 0"}},
        {"an event and its release between two visits",
         {Report(1, 15, 1, 0), Report(0, 0, 0, 0)},
         {"1 15 1 0", "0 0 0 0"}},
        {"two events: one per visit, oldest first",
         {Report(1, 3, 1, 0), Report(2, 1, 2, 0)},
         {"1 3 1 0", "2 1 2 0", "0 0 0 0"}},
        {"a held key stays held until let go", {Report(0, 0, 0, 0x01)}, {"0 0 0 1", "0 0 0 1"}},
        {"a key touched and let go between visits counts once",
         {Report(0, 0, 0, 0x04), Report(0, 0, 0, 0x00)},
         {"0 0 0 4", "0 0 0 0"}},
        {"the newest held keys plus the short touch",
         {Report(0, 0, 0, 0x01), Report(0, 0, 0, 0x03), Report(0, 0, 0, 0x02)},
         {"0 0 0 3", "0 0 0 2"}},
        {"other input reports are no edge keys", {Report(5, 1, 0, 1, 0x0e)}, {"0 0 0 0"}},
    };
    // Every report of a case is taken before the first visit. In the newest-held-keys case the
    // keys go 0x01, 0x03, 0x02: key 0x01 is let go before any visit, so the first visit gets 0x02
    // | 0x01 = 3 and the next gets only the still held 0x02.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EdgeKeyMailbox mailbox;
        for (const auto& report : c.reports) {
            mailbox.take(report.data(), static_cast<int>(report.size()));
        }
        for (const std::string& expected : c.visits) {
            EXPECT_EQ(Collected(mailbox), expected);
        }
    }
}

TEST(EdgeKeyMailboxTest, AFloodKeepsTheNewestEventsAndAClearForgetsAll) {
    EdgeKeyMailbox mailbox;
    // Codes 0 to 99 overflow the event queue, so the first visit gets code 100 - kMaxEvents, the
    // oldest event kept, with keys 1 from the held key.
    for (int code = 0; code < 100; ++code) {
        const auto report = Report(1, code, 1, 0x01);
        mailbox.take(report.data(), 64);
    }
    EXPECT_EQ(Collected(mailbox), "1 " + std::to_string(100 - EdgeKeyMailbox::kMaxEvents) + " 1 1");
    const auto shortReport = Report(5, 1, 0, 0);
    // Five bytes make this report short. Because clear() follows it, the empty visit shows both
    // that the report was ignored and that the flood and the held key are gone.
    mailbox.take(shortReport.data(), 5);
    mailbox.clear();
    EXPECT_EQ(Collected(mailbox), "0 0 0 0") << "a short report is ignored; clear forgets";
}

}  // namespace
