// Fuzz target of the AVI reader: the input is opened as a file and every frame it names (up to a
// bound) is read. Besides the sanitizers' findings it checks that what opens describes itself
// consistently, names no more frames than its bytes can hold, and that every frame read has a picture.
#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <cstdlib>

#include "tAviReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(reinterpret_cast<const char*>(data), qsizetype(size));
    tAviReader reader;
    if (reader.Open(std::move(buffer)) != AVIERR_OK) return 0;
    if (!reader.HasVideoStream() && reader.FrameCount() != 0) std::abort();
    // Each frame takes at least eight bytes of the file: an index entry or a chunk header.
    if (reader.FrameCount() > size / 8) std::abort();
    if (reader.HasVideoStream() && (reader.Info().Scale == 0 || reader.Info().Rate == 0)) std::abort();
    const uint32_t frames = std::min<uint32_t>(reader.FrameCount() + 1, 64);
    for (uint32_t i = 0; i < frames; ++i) {
        QImage frame;
        const HRESULT r = reader.ReadFrame(i, &frame);
        if (r == AVIERR_OK && frame.isNull()) std::abort();
        if (r != AVIERR_OK && i >= reader.FrameCount() && r != AVIERR_BADPARAM) std::abort();
    }
    return 0;
}
