#pragma once
// Bilinear resampling in fixed point: weights of 7 bits per axis, 24-bit pixels.
class QImage;

// Fills the whole target, at its current size, with the source resampled; both keep their own
// pixel formats. The first and last rows and columns of the target take exactly the source's first
// and last ones; a source or target one pixel wide or high takes its nearest row or column. Raises
// EOSError when either picture is missing, changing neither.
void ResizeBitmapBilinear(const QImage* source, QImage* target);
