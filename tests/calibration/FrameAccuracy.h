#pragma once

#include <string>

#include "FrameDescription.h"
#include "SensorModel.h"
#include "TouchGeometry.h"

// How far from the finger a simulated frame reports touches once it keeps a camera model: the
// frame's own cameras give the centres, and the point is what the frame computes from the
// record (triangulation and cell correction), against where the finger really is.
struct TouchAccuracy {
    double mean;
    double worst;
};

// One of the frame descriptions in sim/frames, by file name.
framesim::FrameDescription ShippedFrame(const std::string& fileName);

// The frame's geometry, and a frame described by a geometry (the rest as the default frame).
FrameGeometry GeometryOf(const framesim::FrameDescription& frame);
framesim::FrameDescription FrameOf(const FrameGeometry& geometry);

// The model a 16-point calibration of the frame gives: the search's model, and the same refined.
struct CalibratedModels {
    SensorModel solved;
    SensorModel refined;
};
CalibratedModels CalibrateFrame(const framesim::FrameDescription& frame);

// The frame's own camera values written into a model, each rounded to its field; every cell
// keeps its points.
SensorModel TrueModel(const framesim::FrameDescription& frame);

// Random touches 10 px or more inside the screen's edges, as the end-to-end run touches.
TouchAccuracy MeasureReportedTouches(const framesim::FrameDescription& frame,
                                     const SensorModel& model, int touches, unsigned seed);
