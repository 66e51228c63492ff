#pragma once

#include <QString>
#include <array>

class IniFile;

// The driver's user-visible texts. Each starts with its built-in value; a language section of
// the language file replaces it (see load).
class DriverTexts {
public:
    enum Text {
        kSignalCaption,
        kSettingsCaption,
        kCalibrationCaption,
        kLanguageCaption,
        kAboutCaption,
        kExitCaption,
        kOkText,
        kReadMeCaption,
        kReadMeText,
        kAboutText,
        kTip,
        kIniMissingMessage,
        kLanguageFailedMessage,
        kRunningMessage,
        kLockPrompt,
        kLockOkText,
        kLockCancelText,
        kLockFailureMessage,
        kStopPipeMessage,
        kFramePresentTip,
        kFrameAbsentTip,
        kTextCount
    };

    DriverTexts();

    const QString& operator[](Text text) const { return texts_[text]; }
    // The key of the text in a language section.
    static const char* Key(Text text);
    static QString BuiltIn(Text text);

    // Reads every text from the section. A missing key gives the text's own default (the tip has
    // none and stays); a value, read or default, replaces the text only when it is not empty.
    void load(IniFile& ini, const QString& path, const QString& section);

private:
    std::array<QString, kTextCount> texts_;
};
