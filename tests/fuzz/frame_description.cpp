// A frame description for framesim: the parser, and a frame made from every description it
// takes (its cameras, sensors, keys and factory flash), asked what it sees.
#include <string>

#include "EdgeKeyLookup.h"
#include "FrameDescription.h"
#include "FrameModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    framesim::FrameDescription description;
    std::string error;
    if (!framesim::parseFrameDescription(std::string(reinterpret_cast<const char*>(data), size),
                                         description, error)) {
        return 0;
    }
    framesim::edgeKeyPlaces(description, framesim::KeySide::Left);
    framesim::edgeKeyPlaces(description, framesim::KeySide::Right);
    framesim::FrameModel frame(description);
    frame.touch(1, description.width / 2.0, description.height / 2.0);
    return 0;
}
