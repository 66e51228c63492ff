/*
 * Returns the two paths given at construction unchanged, so a test can point the code at folders
 * it chose.
 */
#pragma once

#include "platform/Folders.h"

// Folders as the test sets them.
class FixedFolders : public Folders {
public:
    FixedFolders(QString localData, QString program)
        : localData_(std::move(localData)), program_(std::move(program)) {}
    QString localDataFolder() override { return localData_; }
    QString programFolder() override { return program_; }

private:
    QString localData_;
    QString program_;
};
