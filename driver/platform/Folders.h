#pragma once

#include <QString>

// Where the driver's files live: the user's local data folder (the driver adds its own folder
// below it) and the folder of the driver's program.
class Folders {
public:
    virtual ~Folders() = default;
    virtual QString localDataFolder() = 0;
    // The folder of the running executable; the current folder when that cannot be told.
    virtual QString programFolder() = 0;
};
