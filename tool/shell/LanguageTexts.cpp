/*
 * Holds the global toolSettings and fills it from the language file. Load sets the font for the
 * screen width, then takes each of the kTextCount texts from the chosen language's group, using
 * the built-in English text wherever the file has none. Every call to Load, LanguageNames or
 * CountLanguages opens and parses the file afresh. The screen size comes from the primary screen
 * or, on the offscreen platform, from an environment variable. GetLanguage drives Load and
 * CountLanguages, and the windows read the texts by number from m_texts.
 */
#include "LanguageTexts.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "LanguageFile.h"

// The one settings object the program shares. Load and ScreenWidth fill it, and it is read
// wherever texts or the font are needed.
ToolSettings toolSettings;

namespace LanguageTexts {

namespace {

// Indexed by text number: entry n is the English fallback for key "n" of a language group. Its
// order must therefore match the numbers the windows pass and the keys in the language files.
// Adjacent literals inside one entry join into a single string, so each entry stays one text.
const char* const kDefaults[kTextCount] = {
    "Shadow",
    "Adjust Signal",
    "Adjust Boundary",
    "Calibrate",
    "Key Calibrate",
    "Update",
    "Save Data",
    "Connect",
    "Disconnect",
    "Line Start",
    "Column Start",
    "Column End",
    "Exposure",
    "LED",
    "Smoothnesse",
    "Welcome to use Corvane!",
    "Device not detected.",
    "Device is detected.",
    "OK",
    "Cancel",
    "Please enter the unlock password:",
    "Please enter the lock password:",
    "Enter the password error, please input again!",
    "Press ESC to exit(L:%1  R:%2)",
    "No valid calibration parameters, please adjust the signal and calibration",
    "Adjust the image is wrong, please adjust again.",
    "Adjustsignal success.",
    "Calibration complete.",
    "4 point",
    "16 point",
    "25 point",
    "Select the calibration points",
    "whiteboard top",
    "whiteboard bottom",
    "File:",
    "Select file",
    "Please open the image file first(.bin)!",
    "Failed to open the file.",
    "Device is detected, please update the firmware.",
    "Updating, please wait......",
    "update complete.",
    "Key",
    "Key",
    "Key",
    "Please according to clew information, click on the corresponding position!!!",
    "Save the calibration data......",
    "Key",
    "Left key info:",
    "Right key info:",
    "Group count:",
    "%1 group num:",
    "Please according to clew information, click on the corresponding position!!!",
    "Key calibration complete.",
    "No shortcut key, please confirm the configuration!",
    "Key Set",
    "Key Test",
    "System Set",
    "6 point",
    "9 point",
    "12 point",
    "20 point",
    "Reading the frame's settings...",
    "Saving a copy of the frame's settings...",
    "Storing the settings in the frame... %1%",
    "Checking the stored settings... %1%",
    "Putting the previous settings back... %1%",
    "The settings could not be stored in the frame. The frame keeps its previous settings.",
    "The settings could not be stored in the frame, and its previous settings could not be put "
    "back. A copy of them is saved in %1: connect the frame and start the tool again to restore "
    "it.",
    ("The settings could not be stored in the frame, and its previous settings could not be put "
     "back. Please run the job again with the frame connected."),
    "The frame's settings were not stored completely. Restore the settings saved on %1?",
    "The frame's settings were restored.",
    "The settings were saved in the frame.",
    "A copy of the frame's settings was saved in %1.",
    "Save Backup",
    "Restore Backup",
    "The file is not a backup of this frame's settings.",
    "The copy of the frame's settings could not be saved.",
    "The system settings could not be stored in the frame.",
    "Update failed, please update again.",
    "The firmware was updated from version %1 to version %2.",
    "unknown",
    "The file could not be read.",
    "The file is not a firmware image: its header lacks the FIRM WARE mark.",
    "The file is %1 bytes long, but its header describes %2 bytes: it is cut short or has extra "
    "bytes.",
    "A part of the image is larger than the frame's memory for it: it is not an image for this "
    "frame.",
    "Save Data needs the frame's record: press Connect first.",
    "Every counted group needs at least one key.",
    "A side holds at most %1 keys.",
    "No frame was found. Check that its USB cable is plugged in and that the frame's access rule "
    "is installed; the command frameprobe tells what it finds.",
    "The frame was disconnected. Plug it in again and run the job again.",
    "Cancelled: nothing was stored in the frame.",
    "The frame stopped answering, so the job was stopped; nothing was stored in the frame. Run the "
    "job again.",
    "Calibration check",
    "Touches are reported %1 px from their targets on average, %2 px at the worst (%3 of %4 "
    "targets measured).",
    "The calibration is good.",
    "Touches are reported too far from where they are. Please run the 16-point calibration.",
    "The frame holds no calibration. Please run the 16-point calibration.",
    "not seen",
    "no point",
    "Each arrow points from a target to where the frame reports its touch, drawn %1 times longer.",
    "No touch could be measured.",
};

LanguageFile OpenLanguageFile() {
    // The name has no folder, so it is looked up relative to the process's current folder.
    return LanguageFile(QString::fromLatin1(kFileName));
}

void SetFontForScreen(ToolSettings& settings, int width) {
    // The size depends on the width alone; the family is fixed whatever the language.
    settings.m_font = QFont(QString::fromLatin1(kFontFamily), PointSizeForWidth(width));
}

// The offscreen platform has no desktop of its own and always reports 800 x 600. There
// CORVANE_SCREEN=WxH (for example 1280x800) chooses the desktop the windows are laid out for, so
// that layouts can be checked and pictures taken for any screen without a display. On a real
// display the variable is ignored: the tool always fits the screen it is on.
QSize DesktopSize() {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        const QStringList parts = QString::fromLocal8Bit(qgetenv("CORVANE_SCREEN")).split('x');
        bool widthOk = false;
        bool heightOk = false;
        // A missing part gives an empty string whose toInt check fails, and a non-number fails
        // too. So a malformed or zero-sized value falls through to the real screen.
        const QSize chosen(parts.value(0).toInt(&widthOk), parts.value(1).toInt(&heightOk));
        if (parts.size() == 2 && widthOk && heightOk && !chosen.isEmpty()) {
            return chosen;
        }
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the size is 0 by 0, which PointSizeForWidth turns into point size 1.
    return screen != nullptr ? screen->geometry().size() : QSize(0, 0);
}

int DesktopWidth() {
    return DesktopSize().width();
}

}  // namespace

QString GroupName(int language) {
    return LanguageFile::GroupName(language);
}

const char* DefaultText(int number) {
    // The number must be 0 to kTextCount - 1; it indexes the table directly.
    return kDefaults[number];
}

int PointSizeForWidth(int width) {
    // Worked: 1024 gives 1024 / 100 - 1 = 9, and 1279 gives 11. Widths from 1280 to 1599 give 13,
    // and 1600 or wider give 16.
    if (width < 1280) {
        // Never below a readable size, even on a screen that reports no width.
        return std::max(width / 100 - 1, 1);
    }
    return width < 1600 ? 13 : 16;
}

void Load(ToolSettings& settings) {
    SetFontForScreen(settings, DesktopWidth());
    const LanguageFile file = OpenLanguageFile();
    const QString group = GroupName(settings.m_languageNum);
    // Cleared first, so that after a reload m_texts holds exactly kTextCount entries, with text n
    // at index n.
    settings.m_texts.clear();
    for (int number = 0; number < kTextCount; ++number) {
        // A language number with no group in the file, or a file that cannot be read, leaves every
        // lookup at its English default.
        settings.m_texts.append(
            file.value(group, QString::number(number), QString::fromUtf8(kDefaults[number])));
    }
}

int ScreenWidth(ToolSettings& settings) {
    const int width = DesktopWidth();
    SetFontForScreen(settings, width);
    return width;
}

int ScreenHeight() {
    return DesktopSize().height();
}

QStringList LanguageNames() {
    // Parses the whole file on each call, so CountLanguages re-reads it as well.
    return OpenLanguageFile().languageNames();
}

int CountLanguages() {
    return LanguageNames().size();
}

}  // namespace LanguageTexts
