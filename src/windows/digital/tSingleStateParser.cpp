/*
 * Decodes a block into a reused buffer and passes it to the window as channel 0 while the state
 * line's repaint lock is held.
 */
#include "tSingleStateParser.h"

#include "StreamNotices.h"
#include "TfmMeasureMDI.h"
#include "tLineRepaintLock.h"
#include "tSingleStateStream.h"

tSingleStateParser::tSingleStateParser(TfmMeasureMDI* window) : window_(window) {}

void tSingleStateParser::Parse(const std::vector<unsigned char>& bytes, Tsp_XYLine* stateLine) {
    values_.clear();
    // FFreq serves as the sampling period in microseconds here.
    tSingleStateStream::Decode(bytes.data(), bytes.size(), window_->FFreq, values_, StreamNotices(window_));
    const tLineRepaintLock lock({stateLine});
    window_->AddValues(&values_, 0, 0);
}
