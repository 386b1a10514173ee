/*
 * Builds an emitter node from a particle dictionary and runs its particles. Reading a file gives a
 * shared description that later effects can reuse; init copies its numbers into the node and
 * refuses dictionaries it cannot use. From onEnter to onExit the scheduler calls update, which
 * emits new particles, moves the living ones and packs the pool, and draw turns what is left into
 * one batch of quads. A particle keeps the emitter's place at birth apart from its own offset, so
 * the position type decides whether it follows the emitter.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// More than any effect needs; a file asking for more is broken.
constexpr double kMaxParticlesAllowed = 100000;

// GL blend factors as particle editors write them.
constexpr int kGlZero = 0;
constexpr int kGlOne = 1;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

/// Reads numbers from the emitter dictionary and remembers the first key
/// whose value is not a finite number.
class Reader {
  public:
    explicit Reader(const ValueMap& map) : _map(map) {}

    // A missing or null value quietly takes the fallback. An unusable one does too but leaves its
    // key in _badKey, so init can read a long run of fields and check once at the end.
    float number(const char* key, float fallback = 0.0f) {
        const Value* value = _map.find(key);
        if (!value || value->isNull()) return fallback;
        const double d = value->asDouble();
        if (!std::isfinite(d) || std::abs(d) > 1e9) {
            if (_badKey.empty()) _badKey = key;
            return fallback;
        }
        return static_cast<float>(d);
    }
    bool has(const char* key) const { return _map.contains(key); }
    std::string text(const char* key) const { return _map.at(key).asString(); }
    const std::string& badKey() const { return _badKey; }

  private:
    const ValueMap& _map;
    std::string _badKey;
};

/// A soft white dot for systems whose texture is missing, so the effect
/// still shows.
Texture2D* defaultDotTexture() {
    static Texture2D* texture = [] {
        constexpr int kSide = 32;
        std::vector<uint8_t> rgba(kSide * kSide * 4, 255);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float dx = (x + 0.5f) / kSide * 2 - 1;
                const float dy = (y + 0.5f) / kSide * 2 - 1;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Only alpha varies; the colour stays white so that particle colours tint it. The
                // fall-off is squared: halfway out it is 255 * 0.25, stored as 63, and beyond the
                // circle the clamp gives 0.
                rgba[(y * kSide + x) * 4 + 3] =
                    static_cast<uint8_t>(255.0f * clamp01(1.0f - d) * clamp01(1.0f - d));
            }
        }
        Texture2D* made = Texture2D::createWithRGBA(rgba.data(), kSide, kSide);
        // Kept for the life of the process.
        if (made) made->retain();
        return made;
    }();
    return texture;
}

Texture2D* loadTexture(const std::string& name, const std::string& directory,
                       const std::string& nameForLog) {
    // Null makes init use the soft dot. The effect's own folder is tried before the general
    // lookup, so a picture beside the file wins over one of the same name elsewhere.
    if (name.empty()) return nullptr;
    std::string path;
    if (!directory.empty()) {
        const std::string beside = (std::filesystem::path(directory) / name).string();
        if (FileUtils::getInstance().isFileExist(beside)) path = beside;
    }
    if (path.empty()) path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        logWarning("particles: %s: texture '%s' not found; drawing soft dots instead",
                   nameForLog.c_str(), name.c_str());
        return nullptr;
    }
    // Shared through the cache: effects are made often (a coin trail per
    // catch) and must not decode their picture each time. The cache logs
    // its own line when the picture cannot be decoded.
    return TextureCache::getInstance().addImage(path);
}

// The order matters: a destination of kGlOne means Additive whatever the source is, so the None
// test is reached only for other destinations. Pairs that match neither become Alpha.
BlendMode blendFromFactors(int source, int destination) {
    if (destination == kGlOne) return BlendMode::Additive;
    if (source == kGlOne && destination == kGlZero) return BlendMode::None;
    return BlendMode::Alpha;
}

}  // namespace

namespace {

/// A particle file as read: its dictionary and the folder its texture is
/// looked for in first.
struct ParticleDescription {
    Value root;
    std::string directory;
};

/// An effect file among the resources is read and parsed once (a coin trail
/// is made for every catch), and again only after the resource lookups were
/// dropped. Other files, and files that do not read as a dictionary, are not
/// kept: they are read, and reported, every time.
std::shared_ptr<const ParticleDescription> readDescription(const std::string& plistFile) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const ParticleDescription>> kept;
    static unsigned keptGeneration = 0;
    FileUtils& files = FileUtils::getInstance();
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (keptGeneration != files.lookupGeneration()) {
            kept.clear();
            keptGeneration = files.lookupGeneration();
        }
        if (auto it = kept.find(plistFile); it != kept.end()) return it->second;
    }
    // Noted before reading and compared again before storing. If it is 4 here and the lookups are
    // dropped meanwhile, making it 5, the result is still returned but not kept, since it may come
    // from a path that no longer applies.
    const unsigned generation = files.lookupGeneration();
    Value root = plist::readFile(plistFile);
    // The reader has already logged a missing or unreadable file.
    if (root.isNull()) return nullptr;
    if (!root.isMap()) {
        logError("particles: %s: the top level is not a dictionary; no effect made",
                 plistFile.c_str());
        return nullptr;
    }
    std::string path = files.fullPathForFilename(plistFile);
    if (path.empty()) path = plistFile;
    // For effects/coin.plist the directory is effects; a bare file name gives an empty one, and
    // loadTexture then goes straight to the general lookup.
    auto description = std::make_shared<const ParticleDescription>(
        ParticleDescription{std::move(root), std::filesystem::path(path).parent_path().string()});
    if (!files.isInResourceFolders(plistFile)) return description;
    std::lock_guard<std::mutex> lock(mutex);
    if (generation == keptGeneration && generation == files.lookupGeneration()) {
        kept[plistFile] = description;
    }
    return description;
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    // The local shared pointer keeps the dictionary alive while the new node reads it by
    // reference.
    const std::shared_ptr<const ParticleDescription> description = readDescription(plistFile);
    if (!description) return nullptr;
    return createWithDictionary(description->root.asMap(), description->directory, plistFile);
}

ParticleSystem* ParticleSystem::createWithDictionary(const ValueMap& dictionary,
                                                     const std::string& directory,
                                                     const std::string& nameForLog) {
    return createObject<ParticleSystem>(dictionary, directory, nameForLog);
}

bool ParticleSystem::init(const ValueMap& dictionary, const std::string& directory,
                          const std::string& nameForLog) {
    if (!Node::init()) return false;
    Reader r(dictionary);
    if (!r.has("maxParticles")) {
        logError("particles: %s: no 'maxParticles'; not a particle file, no effect made",
                 nameForLog.c_str());
        return false;
    }
    // The fallback of -1 fails the range check, so null or unusable values are refused here. 0.5
    // is refused too, while 1.9 passes and is cut to 1.
    const float maxParticles = r.number("maxParticles", -1);
    if (!(maxParticles >= 1) || maxParticles > kMaxParticlesAllowed) {
        logError("particles: %s: 'maxParticles' must be 1 to %d; no effect made",
                 nameForLog.c_str(), static_cast<int>(kMaxParticlesAllowed));
        return false;
    }
    _totalParticles = static_cast<size_t>(maxParticles);

    _duration = r.number("duration", kDurationInfinity);
    // update compares with kDurationInfinity for equality, so any negative duration is turned into
    // that one value.
    if (_duration < 0) _duration = kDurationInfinity;
    _life = std::max(0.0f, r.number("particleLifespan"));
    _lifeVar = r.number("particleLifespanVariance");
    _angle = r.number("angle");
    _angleVar = r.number("angleVariance");
    _sourcePosition = Vec2(r.number("sourcePositionx"), r.number("sourcePositiony"));
    _posVar = Vec2(r.number("sourcePositionVariancex"), r.number("sourcePositionVariancey"));
    _startSize = r.number("startParticleSize");
    _startSizeVar = r.number("startParticleSizeVariance");
    // Without a finish size the marker makes addParticle reuse the particle's own random start
    // size, so it does not change size.
    _endSize = r.number("finishParticleSize", kStartSizeEqualToEndSize);
    _endSizeVar = r.number("finishParticleSizeVariance");
    _startColor = {r.number("startColorRed", 1), r.number("startColorGreen", 1),
                   r.number("startColorBlue", 1), r.number("startColorAlpha", 1)};
    _startColorVar = {r.number("startColorVarianceRed"), r.number("startColorVarianceGreen"),
                      r.number("startColorVarianceBlue"), r.number("startColorVarianceAlpha")};
    _endColor = {r.number("finishColorRed", 1), r.number("finishColorGreen", 1),
                 r.number("finishColorBlue", 1), r.number("finishColorAlpha", 1)};
    _endColorVar = {r.number("finishColorVarianceRed"), r.number("finishColorVarianceGreen"),
                    r.number("finishColorVarianceBlue"), r.number("finishColorVarianceAlpha")};
    _startSpin = r.number("rotationStart");
    _startSpinVar = r.number("rotationStartVariance");
    _endSpin = r.number("rotationEnd");
    _endSpinVar = r.number("rotationEndVariance");

    const int emitterType = static_cast<int>(r.number("emitterType"));
    _mode = emitterType == 1 ? ParticleEmitterMode::Radius : ParticleEmitterMode::Gravity;
    _gravity = Vec2(r.number("gravityx"), r.number("gravityy"));
    _speed = r.number("speed");
    _speedVar = r.number("speedVariance");
    _radialAccel = r.number("radialAcceleration");
    _radialAccelVar = r.number("radialAccelVariance");
    _tangentialAccel = r.number("tangentialAcceleration");
    _tangentialAccelVar = r.number("tangentialAccelVariance");
    _startRadius = r.number("maxRadius");
    _startRadiusVar = r.number("maxRadiusVariance");
    _endRadius = r.number("minRadius");
    _endRadiusVar = r.number("minRadiusVariance");
    _rotatePerSecond = r.number("rotatePerSecond");
    _rotatePerSecondVar = r.number("rotatePerSecondVariance");

    // Editors write either an explicit rate or one implied by keeping the
    // pool full: maxParticles over a particle's life.
    const float rate = r.number("emissionRate");
    // 200 particles living 4 seconds give 50 a second. With a life of zero the division is avoided
    // and 200 become 12000 a second.
    if (rate > 0) {
        _emissionRate = rate;
    } else if (_life > 0) {
        _emissionRate = static_cast<float>(_totalParticles) / _life;
    } else {
        _emissionRate = static_cast<float>(_totalParticles) * 60.0f;
    }

    if (!r.badKey().empty()) {
        logError("particles: %s: '%s' is not a usable number; no effect made", nameForLog.c_str(),
                 r.badKey().c_str());
        return false;
    }

    _blend = blendFromFactors(static_cast<int>(r.number("blendFuncSource", 770)),
                              static_cast<int>(r.number("blendFuncDestination", 771)));
    Texture2D* texture = loadTexture(r.text("textureFileName"), directory, nameForLog);
    _texture = texture ? texture : defaultDotTexture();

    // Reserving stops at 4096 so a large maximum does not take memory up front; the vector grows
    // if the pool really fills.
    _particles.reserve(std::min<size_t>(_totalParticles, 4096));
    setPosition(_sourcePosition);
    setAnchorPoint(Vec2(0, 0));
    _active = true;
    return true;
}

void ParticleSystem::setTotalParticles(size_t count) {
    // Lowering the limit drops particles from the end of the pool, which are the newest, as update
    // keeps their order. The emission rate is not recomputed.
    _totalParticles = std::min(count, static_cast<size_t>(kMaxParticlesAllowed));
    if (_particles.size() > _totalParticles) _particles.resize(_totalParticles);
}

void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

// Living particles vanish at once. The update is not scheduled here, as that follows onEnter and
// onExit.
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

// Gives a value from -1 up to but not including 1. The state must not be zero, since shifts and
// xors of zero stay zero and the result would be -1 for good.
float ParticleSystem::random11() {
    // xorshift64*: small, fast, and separate from the game's generator.
    _random ^= _random >> 12;
    _random ^= _random << 25;
    _random ^= _random >> 27;
    // The top 24 bits fit a float exactly. 0 gives -1, 2^23 gives 0 and the largest, 16777215,
    // just under 1.
    const uint64_t bits = (_random * 0x2545F4914F6CDD1Dull) >> 40;  // 24 bits
    return static_cast<float>(bits) / static_cast<float>(1u << 23) - 1.0f;
}

Vec2 ParticleSystem::emitterOrigin() const {
    // The spaces here must match the inverses used in draw and particleDrawPosition: Free stores a
    // world point, Relative a point in the parent's space. Grouped needs neither, as its particles
    // ride along with the node.
    switch (_positionType) {
        case ParticlePositionType::Free:
            return convertToWorldSpace(Vec2(0, 0));
        case ParticlePositionType::Relative:
            return getPosition();
        case ParticlePositionType::Grouped:
            break;
    }
    return Vec2();
}

void ParticleSystem::addParticle() {
    Particle p;
    // Values with a variance are spread evenly about their base: a life of 2 with a variance of
    // 0.5 gives 1.5 to 2.5 seconds.
    p.timeToLive = std::max(0.0f, _life + _lifeVar * random11());
    p.pos = Vec2(_posVar.x * random11(), _posVar.y * random11());
    p.startPos = emitterOrigin();

    const auto varied = [this](const Color4F& base, const Color4F& var) {
        return Color4F{clamp01(base.r + var.r * random11()), clamp01(base.g + var.g * random11()),
                       clamp01(base.b + var.b * random11()), clamp01(base.a + var.a * random11())};
    };
    const Color4F start = varied(_startColor, _startColorVar);
    const Color4F end = varied(_endColor, _endColorVar);
    p.color = start;

    p.size = std::max(0.0f, _startSize + _startSizeVar * random11());
    const float endSize = _endSize == kStartSizeEqualToEndSize
                              ? p.size
                              : std::max(0.0f, _endSize + _endSizeVar * random11());
    p.rotation = _startSpin + _startSpinVar * random11();
    const float endRotation = _endSpin + _endSpinVar * random11();

    // A particle born dead changes nothing before it is removed.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};
    // Changes are stored per second, so update just multiplies by dt: a size going from 10 to 30
    // over 2 seconds gets 10.
    p.deltaSize = (endSize - p.size) / life;
    p.deltaRotation = (endRotation - p.rotation) / life;

    const float angle = degreesToRadians(_angle + _angleVar * random11());
    if (_mode == ParticleEmitterMode::Gravity) {
        const float speed = _speed + _speedVar * random11();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = _radialAccel + _radialAccelVar * random11();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * random11();
    } else {
        p.radius = _startRadius + _startRadiusVar * random11();
        const float endRadius = _endRadius + _endRadiusVar * random11();
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = angle;
        // Despite its name the field holds radians per second, the unit of p.angle, to which
        // update adds it.
        p.degreesPerSecond = degreesToRadians(_rotatePerSecond + _rotatePerSecondVar * random11());
    }
    _particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    // The negated test also turns away NaN, which a dt <= 0 check would let through to spread into
    // the living particles.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (_active && _emissionRate > 0) {
        // Despite the name this is the seconds between two emissions: 50 a second give 0.02.
        const float rate = 1.0f / _emissionRate;
        // A full pool banks no emissions, so it does not burst when slots free.
        if (_particles.size() < _totalParticles) _emitCounter += dt;
        // What is left over carries to the next frame. With an interval of 0.02 and 0.05 banked,
        // two particles are made and 0.01 stays.
        while (_particles.size() < _totalParticles && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        if (_duration != kDurationInfinity && _duration < _elapsed) stopSystem();
    }

    // Packs survivors to the front in one pass, keeping their order and so the drawing order. If
    // the second of three dies, the third is copied to slot 1 and the pool shrinks to two.
    // Particles added just above are aged by this dt as well.
    size_t alive = 0;
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (_mode == ParticleEmitterMode::Gravity) {
            Vec2 radial;
            // At the emitter's centre there is no direction, and dividing by a zero length would
            // give NaN.
            if (p.pos.x != 0 || p.pos.y != 0) radial = p.pos / p.pos.length();
            const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
            const Vec2 acceleration = radial * p.radialAccel + tangential + _gravity;
            p.dir += acceleration * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // pos is replaced, not advanced, so the random offset from addParticle has no effect
            // in this mode. The signs put angle 0 on the left: radius 10 gives (-10, 0).
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        // A step can overshoot the end colour; the clamp keeps channels in 0 to 1, which the
        // conversion to bytes in draw relies on.
        p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
        p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
        p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
        p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (alive != i) _particles[alive] = p;
        ++alive;
    }
    _particles.resize(alive);

    if (!_active && _particles.empty() && _autoRemoveOnFinish && _parent) {
        // The tree may hold the last reference: keep this alive until the
        // frame's pool drains, past the scheduler's call into us.
        retain();
        autorelease();
        unscheduleUpdate();
        removeFromParent(true);
    }
}

// Follows the same rule as draw, which works out the inverse once for the whole pool. The two must
// be kept in step.
Vec2 ParticleSystem::particleDrawPosition(const Particle& particle) const {
    switch (_positionType) {
        case ParticlePositionType::Free:
            return getWorldToNodeTransform().apply(particle.startPos) + particle.pos;
        case ParticlePositionType::Relative:
            return getParentToNodeTransform().apply(particle.startPos) + particle.pos;
        case ParticlePositionType::Grouped:
            break;
    }
    return particle.pos;
}

void ParticleSystem::draw(const DrawContext& context) {
    if (_particles.empty() || !context.renderer) return;
    // Vertices go through the node's present transform, so a birth point in world or parent space
    // is first taken back through its inverse. If an unscaled emitter moves from x = 100 to 130, a
    // particle born at 100 becomes -30 in node space and lands on 100 again.
    AffineTransform toNode = AffineTransform::IDENTITY;
    if (_positionType == ParticlePositionType::Free) toNode = getWorldToNodeTransform();
    if (_positionType == ParticlePositionType::Relative) toNode = getParentToNodeTransform();

    const float opacity = getDisplayedOpacity(context) / 255.0f;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(_particles.size() * 4);
    indices.reserve(_particles.size() * 6);
    const AffineTransform& out = context.transform;
    for (const Particle& p : _particles) {
        if (p.size <= 0) continue;
        const Vec2 centre = _positionType == ParticlePositionType::Grouped
                                ? p.pos
                                : toNode.apply(p.startPos) + p.pos;
        const float half = p.size / 2;
        // Clockwise rotation in a y-up space.
        const float rad = degreesToRadians(p.rotation);
        const float c = std::cos(rad);
        const float s = std::sin(rad);
        // The corner is turned about the centre before the outer transform. At 90 degrees c is 0
        // and s is 1, so an offset of (0, 5) becomes (5, 0): up turns to the right.
        const auto corner = [&](float x, float y) {
            return out.apply(Vec2(centre.x + x * c + y * s, centre.y - x * s + y * c));
        };
        const Color4B color{static_cast<uint8_t>(std::lround(p.color.r * 255)),
                            static_cast<uint8_t>(std::lround(p.color.g * 255)),
                            static_cast<uint8_t>(std::lround(p.color.b * 255)),
                            static_cast<uint8_t>(std::lround(p.color.a * opacity * 255))};
        const int base = static_cast<int>(vertices.size());
        vertices.push_back({corner(-half, half), color, Vec2(0, 0)});
        vertices.push_back({corner(half, half), color, Vec2(1, 0)});
        vertices.push_back({corner(half, -half), color, Vec2(1, 1)});
        vertices.push_back({corner(-half, -half), color, Vec2(0, 1)});
        // Two triangles share the diagonal from corner 0 to 2; the second quad, with base 4, gets
        // 4, 5, 6, 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }
    // Particles shrunk to nothing were skipped, so a pool with living particles can still give no
    // vertices.
    if (vertices.empty()) return;
    context.renderer->drawTriangles(_texture.get(), vertices.data(),
                                    static_cast<int>(vertices.size()), indices.data(),
                                    static_cast<int>(indices.size()), _blend);
}

void ParticleSystem::onEnter() {
    // Runs first so that _running is set and scheduleUpdate registers the update unpaused.
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    // Living particles stay in the pool and freeze, going on from there after the next onEnter
    // schedules the update again.
    unscheduleUpdate();
    Node::onExit();
}

}  // namespace engine
