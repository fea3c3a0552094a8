#include "presentation/font_manager.h"

FontManager::FontManager() {}
FontManager::FontManager(const char* path, int pointSize) : fontPath(path), size(pointSize) {}
FontManager::~FontManager() {}
void FontManager::setSize(int pointSize) { size = pointSize; }
void FontManager::setFont(const char* path) { fontPath = path; }
void FontManager::reopen() {}
void deleteTextTexture(TextTexture& text) { text.texture = TextTexture::none; }
int textureSizeFor(int pixels) { return pixels; }
TextTexture renderText(const std::string&, TTF_Font*, SDL_Color) { return {}; }
TextTexture cachedText(const std::string& text, TextCache& cache, FontManager&) { return cache[text]; }
void beginOverlay() {}
void endOverlay() {}
void drawTextureQuad(int16_t, int16_t, int16_t, int16_t, uint32_t) {}
void drawText(int16_t, int16_t, const TextTexture&, FontManager&) {}
