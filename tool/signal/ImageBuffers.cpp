/*
 * Holds both image pairs on the heap behind one mutex, which every method holds for its whole
 * body.
 */
#include "ImageBuffers.h"

#include <new>

ImageBuffers imageBuffers;

namespace {

// A zero-filled block, or null when memory runs out.
template <typename Block>
bool AllocateZeroed(std::unique_ptr<Block>& block) {
    // A block already held is overwritten with a value-initialized one instead of being
    // reallocated. nothrow new gives null in place of an exception.
    if (!block) {
        block.reset(new (std::nothrow) Block());
    } else {
        *block = Block{};
    }
    return block != nullptr;
}

}  // namespace

ImageBuffers::Allocation ImageBuffers::allocate() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!AllocateZeroed(live_)) {
        return Allocation::LiveFailed;
    }
    if (!AllocateZeroed(background_)) {
        // The live pair stays allocated and zeroed; release frees it.
        return Allocation::BackgroundFailed;
    }
    return Allocation::Done;
}

void ImageBuffers::release() {
    std::lock_guard<std::mutex> lock(mutex_);
    live_.reset();
    background_.reset();
}

bool ImageBuffers::storeLive(int sensor, const SensorImage& image) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!live_) {
        return false;
    }
    // at() throws std::out_of_range for a sensor outside 0 to kSensorCount - 1.
    live_->at(sensor) = image;
    return true;
}

bool ImageBuffers::loadLive(int sensor, SensorImage& image) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!live_) {
        return false;
    }
    image = live_->at(sensor);
    return true;
}

bool ImageBuffers::copyLiveToBackground() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!live_ || !background_) {
        return false;
    }
    *background_ = *live_;
    return true;
}

bool ImageBuffers::snapshot(Snapshot& copy) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The snapshot needs both pairs; with either one missing, copy is left untouched.
    if (!live_ || !background_) {
        return false;
    }
    copy.live = *live_;
    copy.background = *background_;
    return true;
}
