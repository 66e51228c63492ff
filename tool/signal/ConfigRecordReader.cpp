#include "ConfigRecordReader.h"

#include "DeviceConfig.h"

ConfigRecordReader::ConfigRecordReader(QObject* parent) : StoppableThread(parent) {}

void ConfigRecordReader::work() {
    emit recordRead(ReadConfigRecord(configRecord));
}
