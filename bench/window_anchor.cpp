// The memory anchor for the windowed game: a bare SDL program that opens a
// window the way the game does (the same SDL 2-D renderer, asked for the
// same way, drawing each frame into a window-sized target that is then
// copied to the window) and draws a sea background and 60 moving sprites
// from a fish sheet, with no game at all. What the game's resident memory
// holds above this program's is the game's own share; the rest is SDL, the
// system's GL driver and the window.
//
// Usage: window_anchor [--seconds S] [--resources DIR]
// Runs S seconds of frames (default 60) as fast as they draw, then prints
// its frame count and peak resident memory.

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;
constexpr int kSprites = 60;

long peakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

SDL_Texture* loadTexture(SDL_Renderer* renderer, const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        std::fprintf(stderr, "window_anchor: cannot read %s: %s\n", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60.0;
    std::string resources = CORAL_RESOURCE_DIR;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--resources") == 0) {
            resources = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: window_anchor [--seconds S] [--resources DIR]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_anchor: no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("anchor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // As the game's script window: vsync asked for, then turned off by the hint.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "window_anchor: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        std::printf("renderer %s\n", info.name);
    }
    SDL_Texture* frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    SDL_Texture* background = loadTexture(renderer, resources + "/bj01.jpg");
    SDL_Texture* fish = loadTexture(renderer, resources + "/fish01.png");
    if (!frame || !background || !fish) return 1;
    SDL_SetTextureBlendMode(fish, SDL_BLENDMODE_BLEND);

    const Uint64 start = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    long frames = 0;
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
        }
        const double now = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        if (now >= seconds) break;
        SDL_SetRenderTarget(renderer, frame);
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        for (int i = 0; i < kSprites; ++i) {
            const double t = frames / 60.0 + i * 0.37;
            const SDL_Rect source{(i % 4) * 120, (i / 4 % 4) * 80, 120, 80};
            const SDL_Rect place{static_cast<int>(std::fmod(t * 40.0, kWidth + 120.0)) - 120,
                                 40 + (i * 97) % (kHeight - 120), 120, 80};
            SDL_RenderCopyEx(renderer, fish, &source, &place, std::sin(t) * 20.0, nullptr,
                             SDL_FLIP_NONE);
        }
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, frame, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        ++frames;
    }
    std::printf("frames %ld, peak %.1f MB\n", frames, peakKilobytes() / 1024.0);
    SDL_DestroyTexture(fish);
    SDL_DestroyTexture(background);
    SDL_DestroyTexture(frame);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
