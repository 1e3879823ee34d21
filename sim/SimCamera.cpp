/*
 * Reads camera descriptions from text and paints numbered test frames that can be checked by
 * machine or by eye. LoadCameras passes a file's text to ParseCameras, which builds one
 * CameraConfig for each [camera] section. PaintCameraFrame lays the background first and then
 * draws the number's code, a moving bar and the digits over it. ReadFrameNumber gets the number
 * back from the code, and relies on the same block and band sizes as the painter.
 */
#include "SimCamera.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "SimText.h"

namespace sim {
namespace {

bool ToDecimalInt(const std::string& v, int& out) {
    return ToInt(v, out, 10);
}

// "640x480@25, 320x240@15"
bool ToFormats(const std::string& v, std::vector<CameraFormat>& formats) {
    // Formats are replaced only when the whole list is good; one bad item keeps the earlier ones.
    std::vector<CameraFormat> out;
    std::istringstream in(v);
    std::string item;
    while (std::getline(in, item, ',')) {
        item = Lower(Trim(item));
        const size_t x = item.find('x');
        const size_t at = item.find('@');
        CameraFormat f;
        // For "640x480@25" x is 3 and at is 7, so the height is the 3 characters from position 4.
        // An '@' before the 'x' would make that length wrong.
        if (x == std::string::npos || at == std::string::npos || at < x ||
            !ToDecimalInt(item.substr(0, x), f.width) ||
            !ToDecimalInt(item.substr(x + 1, at - x - 1), f.height) ||
            !ToDecimalInt(item.substr(at + 1), f.fps))
            return false;
        // The least width gives each of the 32 code blocks at least one pixel.
        if (f.width < kMinCameraWidth || f.height < kMinCameraHeight || f.width > kMaxCameraSide ||
            f.height > kMaxCameraSide || f.fps < 1 || f.fps > 240)
            return false;
        out.push_back(f);
    }
    if (out.empty()) return false;
    formats = out;
    return true;
}

// Seven segments a digit: a top, b top right, c bottom right, d bottom, e bottom left, f top left, g
// middle.
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// The rectangle is clipped to the picture, so callers may pass positions partly or wholly outside
// it. The stride is in bytes, and padding after a row's pixels stays untouched.
void Fill(uint8_t* rgb, int stride, int width, int height, int x0, int y0, int w, int h,
          const uint8_t colour[3]) {
    const int x1 = std::min(width, x0 + w);
    const int y1 = std::min(height, y0 + h);
    for (int y = std::max(0, y0); y < y1; ++y) {
        uint8_t* p = rgb + size_t(y) * size_t(stride) + size_t(std::max(0, x0)) * 3;
        for (int x = std::max(0, x0); x < x1; ++x, p += 3) std::copy(colour, colour + 3, p);
    }
}

// Painter and reader both take the band's height from here; at least one row remains for low
// pictures.
int Band(int height) {
    return std::max(1, height / 32);
}

}  // namespace

std::vector<CameraConfig> ParseCameras(const std::string& text, std::vector<std::string>* errors) {
    std::vector<CameraConfig> cameras;
    bool inCamera = false;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A '#' starts a comment anywhere in a line, so names and ids cannot contain one.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        line = Trim(line);
        if (line.empty()) continue;
        if (line.front() == '[') {
            inCamera = Lower(Trim(line.substr(1, line.find(']') - 1))) == "camera";
            if (inCamera) {
                cameras.emplace_back();
                // The count includes the camera just added, so the first is "sim-camera-1"; an id
                // key further down replaces it.
                cameras.back().id = "sim-camera-" + std::to_string(cameras.size());
            }
            continue;
        }
        // Besides skipping other sections, this ensures that cameras.back() below has a camera to
        // return.
        if (!inCamera) continue;
        const size_t eq = line.find('=');
        const std::string key = eq == std::string::npos ? std::string() : Lower(Trim(line.substr(0, eq)));
        const std::string value = eq == std::string::npos ? std::string() : Trim(line.substr(eq + 1));
        CameraConfig& c = cameras.back();
        bool ok = true;
        if (key == "name" && !value.empty())
            c.name = value;
        else if (key == "id" && !value.empty())
            c.id = value;
        else if (key == "formats")
            ok = ToFormats(value, c.formats);
        else
            ok = false;
        // A bad line is reported and skipped; the camera stays in the list with its earlier or
        // default value.
        if (!ok && errors)
            errors->push_back("line " + std::to_string(number) + ": bad camera key or value \"" + line +
                              "\"");
    }
    return cameras;
}

std::vector<CameraConfig> LoadCameras(const std::string& path, std::vector<std::string>* errors) {
    std::ifstream f(path, std::ios::binary);
    // A file that cannot be opened gives an empty list and no entry in errors.
    if (!f) return {};
    std::ostringstream s;
    s << f.rdbuf();
    return ParseCameras(s.str(), errors);
}

void PaintCameraFrame(uint32_t number, int camera, int width, int height, int stride, uint8_t* rgb) {
    static const uint8_t kBackgrounds[4][3] = {{40, 70, 140}, {30, 120, 60}, {130, 60, 40}, {90, 90, 90}};
    static const uint8_t kWhite[3] = {255, 255, 255};
    static const uint8_t kBlack[3] = {0, 0, 0};
    static const uint8_t kYellow[3] = {240, 210, 40};
    // Four colours serve all cameras, so cameras 0 and 4 look alike.
    Fill(rgb, stride, width, height, 0, 0, width, height, kBackgrounds[camera & 3]);

    // The number's code in the top band.
    const int band = Band(height);
    const int block = width / 32;
    for (int bit = 0; bit < 32; ++bit) {
        // Number 5 is binary 101, so blocks 29 and 31 are white and the others black.
        const bool one = (number >> (31 - bit)) & 1u;
        Fill(rgb, stride, width, height, bit * block, 0, block, band, one ? kWhite : kBlack);
    }

    // A bar that crosses the picture once a second at 25 frames a second; the bottom band shows the
    // background alone.
    const int bar = std::max(2, width / 40);
    // The remainder runs from 0 to 24, so dividing by 24 brings the bar exactly to the right edge:
    // at width 640 the bar is 16 wide and ends at 624. Starting below the top band keeps the code
    // readable.
    Fill(rgb, stride, width, height, int((number % 25) * uint32_t(width - bar) / 24), band, bar,
         height - 2 * band, kYellow);

    // The number in seven-segment digits, centred.
    const std::string digits = std::to_string(number);
    const int dh = height / 4;
    const int dw = dh / 2;
    const int t = std::max(1, dh / 10);
    // At height 480 a digit is 120 high and 60 wide with strokes of 12, so three digits take 3 *
    // 84 = 252. In a narrow picture x can turn negative, and Fill cuts what sticks out.
    const int total = int(digits.size()) * (dw + 2 * t);
    int x = (width - total) / 2;
    const int y = (height - dh) / 2;
    for (char ch : digits) {
        const uint8_t s = kSegments[ch - '0'];
        const int half = dh / 2;
        if (s & 0x01) Fill(rgb, stride, width, height, x, y, dw, t, kWhite);
        if (s & 0x02) Fill(rgb, stride, width, height, x + dw - t, y, t, half, kWhite);
        // The lower strokes take dh - half, so an odd height leaves no row uncovered.
        if (s & 0x04) Fill(rgb, stride, width, height, x + dw - t, y + half, t, dh - half, kWhite);
        if (s & 0x08) Fill(rgb, stride, width, height, x, y + dh - t, dw, t, kWhite);
        if (s & 0x10) Fill(rgb, stride, width, height, x, y + half, t, dh - half, kWhite);
        if (s & 0x20) Fill(rgb, stride, width, height, x, y, t, half, kWhite);
        if (s & 0x40) Fill(rgb, stride, width, height, x, y + half - t / 2, dw, t, kWhite);
        x += dw + 2 * t;
    }
}

uint32_t ReadFrameNumber(const uint8_t* rgb, int width, int height, int stride) {
    const int block = width / 32;
    // Sampling the middle of each block keeps away from its edges. Width and height must be those
    // the frame was painted with, or the samples miss their blocks.
    const int row = Band(height) / 2;
    uint32_t number = 0;
    for (int bit = 0; bit < 32; ++bit) {
        const uint8_t* p = rgb + size_t(row) * size_t(stride) + size_t(bit * block + block / 2) * 3;
        // The threshold is half brightness summed over three channels, so slightly altered whites
        // and blacks still read correctly.
        number = number << 1 | ((p[0] + p[1] + p[2]) > 3 * 128 ? 1u : 0u);
    }
    return number;
}

}  // namespace sim
