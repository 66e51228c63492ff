#pragma once

#include "SignalSettings.h"

// For every band of 32 columns, the top row of its brightest window of three rows. Ties keep the
// lower row; a band with no light at all keeps the row of the band before it (row 0 for the
// first band).
void FindBandRows(const SensorImage& image, BandRows& rows);
