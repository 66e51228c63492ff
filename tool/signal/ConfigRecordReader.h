#pragma once

#include "StoppableThread.h"

// Reads the frame's configuration record into the shared copy on a thread of its own, so that a
// window stays responsive while the 61 pieces arrive from a slow frame. Reports once, through
// recordRead, whether every piece was read. The reader is the only one talking to the frame
// while it runs: its opener waits for the report before it sends anything else.
class ConfigRecordReader : public StoppableThread {
    Q_OBJECT
public:
    explicit ConfigRecordReader(QObject* parent);

signals:
    void recordRead(bool whole);

protected:
    void work() override;
};
