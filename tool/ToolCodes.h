#pragma once

// The numbers that the launcher, the full tool and the job windows share: the codes that
// monitors, workers and windows send to their opener, the job numbers of the start-up options,
// and the numbers of the language texts. One table each, so a job has one number everywhere.

// Codes sent to an opener's recvData. A few numbers mean different things coming from
// different senders (the signal worker and the single-job window both send 7).
namespace Code {
enum : int {
    ImagePass = 0,            // image worker: a pass ended, repaint
    FrameReady = 1,           // monitor: a ready frame has just been opened
    FrameMissing = 2,         // monitor: no frame could be opened on this pass
    FrameNeedsUpdate = 3,     // monitor: an update-only frame is present
    Unlocked = 4,             // access lock: the service layout
    Locked = 5,               // access lock: the user layout
    CommandFailed = 6,        // image worker: a frame command failed
    Adjusted = 7,             // image worker: the adjustment was stored
    SignalWindowLeft = 7,     // single-job signal window: it was left
    Saved = 8,                // image worker: Save Data stored the settings
    CalibrationDone = 9,      // calibration window: the calibration was stored
    BoundaryDone = 10,        // boundary window: the columns were stored
    UpdateDone = 11,          // update window: closed after a finished update
    KeyCalibrationDone = 12,  // key calibration window: complete
    NoShortcutKey = 13,       // key calibration refused or found no key
    KeyTestDone = 14,         // sent by no window of the tool; handled like 12 without text
    JobEnded = 15,            // any job window: the job ended or was cancelled
    ButtonsOff = 16,          // the full tool, before a job
    SystemSetDone = 17,       // system settings window closed
    FirstAdjustedImage = 18,  // image worker: first image after a successful adjustment
    StoreFailed = 19,         // any job window: its store failed and the user was told, before 15
    SettingsStored = 20,      // system settings window: the choice was stored, before 17
    JobFailed = 21,           // capture windows: the frame failed the job (not a cancel), before 15
    CheckDone = 22,           // calibration window: a calibration check ended, its result is ready
};
}  // namespace Code

// The job of a start with one option (toolSettings.m_subToolEnable); 0 is the full tool.
namespace Job {
enum : int {
    FullTool = 0,
    Signal = 1,
    Boundary = 2,
    FirstCalibration = 3,  // -4adjust; the seven calibrations follow in order of point count
    LastCalibration = 9,   // -25adjust
    Key = 10,
    Update = 11,
    SystemSet = 12,
};
}  // namespace Job

// Numbers of the language texts (toolSettings.text(n)).
namespace Text {
enum : int {
    Shadow = 0,
    AdjustSignalButton = 1,
    BoundaryButton = 2,
    CalibrateButton = 3,
    KeyCalibrateButton = 4,
    UpdateButton = 5,
    SaveButton = 6,
    Connect = 7,
    Disconnect = 8,
    FirstBoxLabel = 9,
    Welcome = 15,
    DeviceNotDetected = 16,
    DeviceDetected = 17,
    Ok = 18,
    Cancel = 19,
    UnlockPrompt = 20,
    LockPrompt = 21,
    WrongPassword = 22,
    ExitWithCounts = 23,
    NoValidRecord = 24,
    AdjustFailed = 25,
    AdjustSucceeded = 26,
    CalibrationComplete = 27,
    FourPoints = 28,
    SixteenPoints = 29,
    TwentyFivePoints = 30,
    ChoosePoints = 31,
    BoardTop = 32,
    BoardBottom = 33,
    FileLabel = 34,
    SelectFile = 35,
    NoImageChosen = 36,
    CannotOpenFile = 37,
    NeedsFirmwareUpdate = 38,
    UpdateRunning = 39,
    UpdateComplete = 40,
    FirstKeyBox = 41,  // the three edge-key boxes of each side: 41, 42, 43
    TouchTheTargets = 44,
    SavingCalibration = 45,
    KeySetTitle = 46,
    LeftKeyInfo = 47,
    RightKeyInfo = 48,
    GroupCount = 49,
    GroupKeys = 50,  // "%1 group num:"
    TouchKeyTargets = 51,
    KeyCalibrationComplete = 52,
    NoShortcutKey = 53,
    KeySetButton = 54,
    KeyTest = 55,
    SystemSet = 56,
    SixPoints = 57,
    NinePoints = 58,
    TwelvePoints = 59,
    TwentyPoints = 60,
    StoreReading = 61,
    StoreBackup = 62,
    StoreWriting = 63,
    StoreChecking = 64,
    StorePuttingBack = 65,
    StoreFailedKept = 66,
    StoreFailedLost = 67,
    StoreFailedLostNoCopy = 68,
    RestoreOffer = 69,
    Restored = 70,
    SettingsSaved = 71,
    BackupSaved = 72,
    SaveBackupButton = 73,
    RestoreBackupButton = 74,
    NotABackup = 75,
    BackupFailed = 76,
    SystemSetFailed = 77,
    UpdateFailed = 78,
    UpdatedVersions = 79,
    VersionUnknown = 80,
    ImageUnreadable = 81,
    ImageNoMark = 82,
    ImageWrongSize = 83,
    ImagePartTooLarge = 84,
    SaveNeedsRecord = 85,
    GroupNeedsKey = 86,
    SideKeyLimit = 87,
    NoFrameFound = 88,
    FrameDisconnected = 89,
    JobCancelled = 90,
    FrameNotAnswering = 91,
    CheckTitle = 92,
    CheckErrors = 93,
    CheckGood = 94,
    CheckAdvice = 95,
    CheckNoModel = 96,
    CheckNotSeen = 97,
    CheckNoPoint = 98,
    CheckArrows = 99,
    CheckNothingMeasured = 100,
};
}  // namespace Text
