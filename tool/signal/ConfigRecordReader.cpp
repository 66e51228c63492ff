/*
 * Reads the shared record once, with retries, and reports whether it came whole.
 */
#include "ConfigRecordReader.h"

#include "RecordStore.h"

ConfigRecordReader::ConfigRecordReader(QObject* parent) : StoppableThread(parent) {}

void ConfigRecordReader::work() {
    emit recordRead(ReadConfigRecordRetrying(configRecord));
}
