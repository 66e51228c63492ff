#pragma once

#include "CalibrationState.h"

// What the 16-point finish does to the samples before the solver sees them. The first 16
// records of a Captures array are the grid's samples.

// The samples were taken column by column (index 4c + r); afterwards index 4r + c holds the
// sample of row r, column c.
void TransposeToRowOrder(Captures& captures);
// pointNo of record i becomes i + 1 (1 to 16, row order).
void RenumberRowOrder(Captures& captures);
// Reverses the four records of each row, so that the Right camera's samples line up with the
// mirrored grid.
void MirrorRows(Captures& captures);

// Reduces each of the 16 records to the object that belongs to its target, copied into entry 0:
// at the grid's corners (pointNo 1, 4, 13, 16) the object whose centre is nearest the middle of
// the line (the earlier one on a tie), elsewhere the widest object (the later one on a tie).
// A record with fewer than two objects is left as it is.
void PickCalibrationBlob(Captures& captures);

// The widest object of a record (the later one on a tie); only the five stored objects are
// walked, whatever count the record carries. 0 when the record holds fewer than two.
int WidestObject(const SensorCapture& record);

// Entry 0's centre of each of the 16 records.
SensorCentres CentresOf(const Captures& captures);
