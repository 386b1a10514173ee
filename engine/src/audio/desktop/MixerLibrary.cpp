#include "audio/desktop/MixerLibrary.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <mutex>

namespace engine {

namespace {

struct LoadResult {
    std::unique_ptr<MixerLibrary> library;
    std::string error;
};

template <typename Function>
bool resolve(void* handle, const char* symbol, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(SDL_LoadFunction(handle, symbol));
    if (!function) error = SDL_GetError();
    return function != nullptr;
}

LoadResult open(const std::string& name) {
    LoadResult result;
    void* handle = SDL_LoadObject(name.c_str());
    if (!handle) {
        result.error = SDL_GetError();
        return result;
    }
    auto library = std::make_unique<MixerLibrary>();
    MixerLibrary& m = *library;
    std::string& error = result.error;
    const bool complete = resolve(handle, "Mix_OpenAudio", m.OpenAudio, error) &&
                          resolve(handle, "Mix_CloseAudio", m.CloseAudio, error) &&
                          resolve(handle, "Mix_Init", m.Init, error) &&
                          resolve(handle, "Mix_Quit", m.Quit, error) &&
                          resolve(handle, "Mix_AllocateChannels", m.AllocateChannels, error) &&
                          resolve(handle, "Mix_LoadMUS", m.LoadMUS, error) &&
                          resolve(handle, "Mix_FreeMusic", m.FreeMusic, error) &&
                          resolve(handle, "Mix_PlayMusic", m.PlayMusic, error) &&
                          resolve(handle, "Mix_HaltMusic", m.HaltMusic, error) &&
                          resolve(handle, "Mix_PauseMusic", m.PauseMusic, error) &&
                          resolve(handle, "Mix_ResumeMusic", m.ResumeMusic, error) &&
                          resolve(handle, "Mix_PlayingMusic", m.PlayingMusic, error) &&
                          resolve(handle, "Mix_VolumeMusic", m.VolumeMusic, error) &&
                          resolve(handle, "Mix_LoadWAV", m.LoadWAV, error) &&
                          resolve(handle, "Mix_FreeChunk", m.FreeChunk, error) &&
                          resolve(handle, "Mix_PlayChannel", m.PlayChannel, error) &&
                          resolve(handle, "Mix_HaltChannel", m.HaltChannel, error) &&
                          resolve(handle, "Mix_GetChunk", m.GetChunk, error) &&
                          resolve(handle, "Mix_Volume", m.Volume, error);
    if (!complete) {
        // An incompatible build of the library: nothing of it is used.
        SDL_UnloadObject(handle);
        return result;
    }
    // The handle stays open for the process: the audio device thread may
    // still run mixer code while a player is torn down.
    result.library = std::move(library);
    return result;
}

}  // namespace

const MixerLibrary* MixerLibrary::load(const std::string& name, std::string& error) {
    static std::mutex mutex;
    // Never destroyed: a player that outlives the statics of this file (the
    // audio engine is made first, so it is torn down after them at exit)
    // still calls through these functions while it closes the device.
    static auto& loaded = *new std::map<std::string, LoadResult>();
    std::lock_guard<std::mutex> lock(mutex);
    auto it = loaded.find(name);
    if (it == loaded.end()) it = loaded.emplace(name, open(name)).first;
    error = it->second.error;
    return it->second.library.get();
}

}  // namespace engine
