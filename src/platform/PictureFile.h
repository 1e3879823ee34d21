#pragma once
// A picture saved as the user's file: encoded whole first, then written as every user file is
// (textfile::WriteBytes: beside the old file, which it replaces only when complete). A picture that
// cannot be encoded raises EFOpenError naming the file; a failed write the errors of WriteBytes.
#include <QImage>
#include <QString>

void WritePictureFile(const QString& fileName, const QImage& picture, const char* format = "BMP");
