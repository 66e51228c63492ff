// frameprobe: finds the touch frame and prints what the setting tool would show of it.
// A diagnostic for real frames and for the simulated one.

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>

#include "DeviceConfig.h"
#include "HidCmd.h"

namespace {

// Set by --verbose before the message handler is installed; DebugSink reads it to let debug lines
// through.
bool verbose = false;

// Debug lines are dropped unless verbose; every other kind goes to stderr with file, line and
// function, "?" standing in where the context has none.
void DebugSink(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (verbose || type != QtDebugMsg) {
        std::fprintf(stderr, "%s:%d %s: %s\n", context.file ? context.file : "?", context.line,
                     context.function ? context.function : "?", qPrintable(message));
    }
}

void PrintUsage(QTextStream& out) {
    out << "Usage: frameprobe [--verbose]\n"
           "Looks for the touch frame (USB vendor 0483, product 2000, 2013 or 2014, usage page\n"
           "FF00, usage 1), opens it and prints its ids, its kind, its identity line and whether\n"
           "its configuration record is valid.\n"
           "  --verbose  also print the device link's debug lines\n"
           "Exit status: 0 frame read, 1 no frame, 2 frame found but not opened, 3 HID failure.\n";
}

// Runs only after OpenHidDevice failed: it asks again whether a frame is present to tell the
// failures apart, -1 the library, 0 no frame, anything else a frame that would not open. The
// result is main's exit status.
int ReportOpenFailure(QTextStream& err) {
    switch (IsHidDevicePresent()) {
        case -1:
            err << "The HID library could not be initialised.\n";
            return 3;
        case 0:
            err << "No touch frame found.\n";
            return 1;
        default:
            err << "A touch frame is attached but could not be opened: access to its hidraw "
                   "device was denied or it lacks the vendor interface (usage page FF00, usage "
                   "1). Install packaging/70-touchframe.rules into /etc/udev/rules.d or run as a "
                   "user who may open it.\n";
            return 2;
    }
}

void PrintReadyFrame(QTextStream& out) {
    std::array<std::uint8_t, 4> word{};
    if (ReadIdentityWord(word) == HidOk) {
        out << IdentityLine(HidVendorId(), HidProductId(), word) << "\n";
    } else {
        out << "Identity word: could not be read\n";
    }
    ConfigRecord record{};
    // The record starts zeroed, and validity is judged on whatever it holds after the read.
    ReadConfigRecord(record);
    out << "Configuration record: " << (IsConfigRecordValid(record) ? "valid" : "not valid")
        << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Options are handled before the device is touched: help exits 0, an unknown option prints
    // usage on stderr and exits 64.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(out);
            return 0;
        }
        if (std::strcmp(argv[i], "--verbose") == 0 || std::strcmp(argv[i], "-v") == 0) {
            verbose = true;
            continue;
        }
        err << "frameprobe: unknown option " << argv[i] << "\n";
        PrintUsage(err);
        return 64;
    }
    // Installed only after option parsing, once verbose has its final value.
    qInstallMessageHandler(DebugSink);

    if (OpenHidDevice() != 0) {
        const int status = ReportOpenFailure(err);
        CloseHidDevice();
        return status;
    }
    // An update-only frame is shown by its ids alone; identity and record are read only from a
    // ready frame.
    const bool ready = deviceType == DeviceReady;
    out << QString("Frame: vendor %1, product %2, %3\n")
               .arg(HidVendorId(), 4, 16, QLatin1Char('0'))
               .arg(HidProductId(), 4, 16, QLatin1Char('0'))
               .arg(ready ? "ready" : "update-only (takes a firmware update only)");
    if (ready) {
        PrintReadyFrame(out);
    }
    CloseHidDevice();
    return 0;
}
