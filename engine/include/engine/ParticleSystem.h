#pragma once
// A particle emitter loaded from a particle plist, in the widely used
// emitter format (maxParticles, duration, particleLifespan, angle, speed,
// gravityx/y, radial and tangential acceleration, start/finish size and
// colour with variances, sourcePosition(Variance)x/y, rotation, emitterType
// 0 gravity / 1 radius, textureFileName relative to the plist,
// blendFuncSource/Destination).
//
// The emitter sits at the node's origin; particles are emitted while the
// system is active, for `duration` seconds (-1: until stopSystem). It
// advances only while it is in the running scene. Angles in the file are in
// degrees counter-clockwise from +x (as editors write them); rotation is
// degrees clockwise like the rest of the framework.
//
// Position types: Free particles stay where they were emitted in the world
// when the emitter moves; Relative particles follow the emitter's parent but
// not the emitter; Grouped particles move with the emitter.
//
// Randomness comes from the system's own generator, so particles never
// disturb the game's lrand48 sequence; setRandomSeed makes a run repeatable.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"
#include "engine/Value.h"

namespace engine {

enum class ParticlePositionType { Free, Relative, Grouped };
enum class ParticleEmitterMode { Gravity, Radius };

class ParticleSystem : public Node {
  public:
    static constexpr float kDurationInfinity = -1.0f;
    /// A finish size equal to this means "same as the start size".
    static constexpr float kStartSizeEqualToEndSize = -1.0f;

    /// Loads a particle plist (a resource name or a path). A missing file, a
    /// file that is not a particle plist, or one with an unusable value
    /// yields null and one log line naming the file.
    static ParticleSystem* create(const std::string& plistFile);
    /// The same from an already parsed dictionary; `directory` is where a
    /// textureFileName is looked for and `nameForLog` names the source.
    static ParticleSystem* createWithDictionary(const ValueMap& dictionary,
                                                const std::string& directory,
                                                const std::string& nameForLog);

    bool init(const ValueMap& dictionary, const std::string& directory,
              const std::string& nameForLog);

    // State ---------------------------------------------------------------
    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    /// Kills every particle and starts emitting again from time 0.
    void resetSystem();
    bool isActive() const { return _active; }
    /// True when every particle slot is in use.
    bool isFull() const { return _particles.size() >= _totalParticles; }
    size_t getParticleCount() const { return _particles.size(); }
    /// Removes the system from its parent once it has stopped and its last
    /// particle died.
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    /// Seconds since the system started (or was reset).
    float getElapsed() const { return _elapsed; }

    // Properties ------------------------------------------------------------
    void setPositionType(ParticlePositionType type) { _positionType = type; }
    ParticlePositionType getPositionType() const { return _positionType; }
    ParticleEmitterMode getEmitterMode() const { return _mode; }
    size_t getTotalParticles() const { return _totalParticles; }
    /// Caps the live particles; lowering it kills the excess.
    void setTotalParticles(size_t count);
    float getDuration() const { return _duration; }
    void setDuration(float seconds) { _duration = seconds; }
    /// Particles per second.
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float perSecond) { _emissionRate = perSecond; }
    float getLife() const { return _life; }
    float getLifeVar() const { return _lifeVar; }
    const Vec2& getGravity() const { return _gravity; }
    void setGravity(const Vec2& gravity) { _gravity = gravity; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& variance) { _posVar = variance; }
    /// Null draws untextured squares.
    void setTexture(Texture2D* texture) { _texture = texture; }
    Texture2D* getTexture() const { return _texture.get(); }
    void setBlendMode(BlendMode mode) { _blend = mode; }
    BlendMode getBlendMode() const { return _blend; }
    void setRandomSeed(uint64_t seed) { _random = seed ? seed : 1; }

    /// One live particle, in the emitter's space relative to where it was
    /// emitted (see the position types).
    struct Particle {
        Vec2 pos;
        Vec2 startPos;
        Color4F color;
        Color4F deltaColor;
        float size = 0;
        float deltaSize = 0;
        float rotation = 0;
        float deltaRotation = 0;
        float timeToLive = 0;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0;
        float tangentialAccel = 0;
        // Radius mode.
        float angle = 0;
        float degreesPerSecond = 0;
        float radius = 0;
        float deltaRadius = 0;
    };
    const std::vector<Particle>& getParticles() const { return _particles; }
    /// Where a particle is drawn, in the emitter's node space.
    Vec2 particleDrawPosition(const Particle& particle) const;

    void update(float dt) override;
    void draw(const DrawContext& context) override;
    void onEnter() override;
    void onExit() override;

    ParticleSystem() = default;

  private:
    // Only the full init makes a usable particle system; the bare one stays hidden.
    using Node::init;
    void addParticle();
    float random11();
    Vec2 emitterOrigin() const;

    std::vector<Particle> _particles;
    size_t _totalParticles = 0;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0;
    float _emitCounter = 0;
    ParticlePositionType _positionType = ParticlePositionType::Free;
    ParticleEmitterMode _mode = ParticleEmitterMode::Gravity;
    RefPtr<Texture2D> _texture;
    BlendMode _blend = BlendMode::Alpha;
    uint64_t _random = 0x9E3779B97F4A7C15ull;

    float _duration = kDurationInfinity;
    float _emissionRate = 0;
    float _life = 0, _lifeVar = 0;
    float _angle = 0, _angleVar = 0;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _startSize = 0, _startSizeVar = 0;
    float _endSize = 0, _endSizeVar = 0;
    Color4F _startColor, _startColorVar, _endColor, _endColorVar;
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    // Gravity mode.
    Vec2 _gravity;
    float _speed = 0, _speedVar = 0;
    float _radialAccel = 0, _radialAccelVar = 0;
    float _tangentialAccel = 0, _tangentialAccelVar = 0;
    // Radius mode.
    float _startRadius = 0, _startRadiusVar = 0;
    float _endRadius = 0, _endRadiusVar = 0;
    float _rotatePerSecond = 0, _rotatePerSecondVar = 0;
};

}  // namespace engine
