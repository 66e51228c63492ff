#pragma once

#include "Folders.h"

// The XDG base folders: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
class LinuxFolders : public Folders {
public:
    QString localDataFolder() override;
    QString programFolder() override;
};
