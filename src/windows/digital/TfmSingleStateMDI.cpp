/*
 * Decodes each block into values_ and passes it to AddValues as channel 0, holding a repaint lock
 * on Line0, which a derived window sets.
 */
#include "TfmSingleStateMDI.h"

#include "StreamNotices.h"
#include "tLineRepaintLock.h"
#include "tSingleStateStream.h"

TfmSingleStateMDI::TfmSingleStateMDI(QWidget* owner) : TfmBinMeasureMDI(owner) {}

TfmSingleStateMDI::~TfmSingleStateMDI() = default;

void TfmSingleStateMDI::ParseData(const std::vector<unsigned char>& bytes) {
    values_.clear();
    tSingleStateStream::Decode(bytes.data(), bytes.size(), FFreq, values_, StreamNotices(this));
    const tLineRepaintLock lock({Line0});
    AddValues(&values_, 0, 0);
}
