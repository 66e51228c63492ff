#pragma once

#include "SignalSettings.h"

// Reads one image of a sensor in 24 bulk reads of one row each, while image acquisition runs
// (imageRun or adjustRun set). 0: read, or stopped because both flags were cleared (the rows not
// read keep what they held); -1: a read failed.
int ReadSensorImage(SensorImage& destination, int sensor);
