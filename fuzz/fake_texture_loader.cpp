// The level reader hands every SKYBOX image path to loadTexture, which
// decodes the image and uploads it to GL. The fuzz targets link with
// -Wl,--wrap=<loadTexture's symbol>, so the reader's call lands here instead:
// no image is opened and no GL context is needed. Odd-length paths stand for
// images that failed to load (-1), so both outcomes reach the reader.

#include <cstdint>
#include <string>

int32_t fakeLoadTexture(const std::string& fileName) __asm__(
    "__wrap__Z11loadTextureRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE");

int32_t fakeLoadTexture(const std::string& fileName) {
    return fileName.size() % 2 == 1 ? -1 : 7;
}
