#pragma once
// Simulated cameras: the [camera] sections of the device file and the frames they show. A frame is
// numbered: its top band holds the frame number as 32 blocks, most significant first, white for a
// one and black for a zero; below it the number is drawn in large digits over a colour that tells the
// cameras apart.
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct CameraFormat {
    int width = 640;
    int height = 480;
    int fps = 25;
};

struct CameraConfig {
    std::string name = "Simulated camera";
    std::string id;  // "sim-camera-<n>" from its place in the file when not given
    std::vector<CameraFormat> formats{CameraFormat{}};
};

// The [camera] sections of the text, in order; other sections are skipped. Unknown keys and bad
// values are reported in errors.
std::vector<CameraConfig> ParseCameras(const std::string& text, std::vector<std::string>* errors = nullptr);
std::vector<CameraConfig> LoadCameras(const std::string& path, std::vector<std::string>* errors = nullptr);

// Paints frame `number` of camera `camera` into rgb (three bytes a pixel, rows top down).
void PaintCameraFrame(uint32_t number, int camera, int width, int height, int stride, uint8_t* rgb);
// The number that the frame's top band holds.
uint32_t ReadFrameNumber(const uint8_t* rgb, int width, int height, int stride);

// Smallest frame that carries a number.
constexpr int kMinCameraWidth = 32;
constexpr int kMinCameraHeight = 16;
constexpr int kMaxCameraSide = 4096;

}  // namespace sim
