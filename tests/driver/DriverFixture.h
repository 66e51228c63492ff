#pragma once

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CZarnicDriverApp.h"
#include "fakes/FakeProcessWatch.h"
#include "fakes/FakeStopEvent.h"
#include "fakes/FixedFolders.h"
#include "fakes/RecordingAdjustLibrary.h"
#include "fakes/RecordingDesktopBus.h"
#include "fakes/RecordingDialogs.h"
#include "fakes/RecordingImageDecoder.h"
#include "fakes/RecordingKeyInput.h"
#include "fakes/RecordingProgramStarter.h"
#include "fakes/RecordingSingleInstance.h"
#include "fakes/ScriptedTouchDevice.h"
#include "platform/LinuxIniFile.h"

// A driver on real files in a temporary folder ("data/" for the user's data, "program/" for the
// program's own folder) with recording fakes for everything else. The current folder is put back
// afterwards, since start-up moves into the data folder.
class DriverFixture : public ::testing::Test {
protected:
    DriverFixture() { QDir().mkpath(programFolder()); }
    ~DriverFixture() override { QDir::setCurrent(previousFolder_); }

    QString programFolder() const { return dir_.filePath(QStringLiteral("program")); }
    QString dataFolder() const { return dir_.filePath(QStringLiteral("data/Lodrin")); }

    static void WriteFile(const QString& path, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(content);
    }
    void writeLanguageFile(const QByteArray& content) { WriteFile(app_.languageFile(), content); }

    QString previousFolder_ = QDir::currentPath();
    QTemporaryDir dir_;
    FixedFolders folders_{dir_.filePath(QStringLiteral("data")), programFolder()};
    LinuxIniFile ini_;
    RecordingSingleInstance instance_;
    RecordingDialogs dialogs_;
    RecordingImageDecoder images_;
    RecordingProgramStarter programs_;
    ScriptedTouchDevice touch_;
    RecordingAdjustLibrary library_;
    RecordingKeyInput keys_;
    FakeStopEvent stopEvent_;
    RecordingDesktopBus bus_;
    FakeProcessWatch tools_;
    DeviceIoPlatform io_{touch_, library_, keys_, stopEvent_, programs_, bus_, tools_};
    CZarnicDriverApp app_{{ini_, folders_, instance_, dialogs_, images_, programs_, {}}, io_};
};
