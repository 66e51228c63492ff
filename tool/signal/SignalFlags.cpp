#include "SignalFlags.h"

std::atomic<int> saveRequest{0};
std::atomic<int> backgroundRequest{0};
std::atomic<int> frameReady{0};
std::atomic<int> adjustSucceeded{0};
std::atomic<int> displayOn{0};
std::atomic<int> stretch{3};
