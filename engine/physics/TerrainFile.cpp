/*
 * Converts TerrainData to and from the .terrain byte format, in memory and on disk. write() passes
 * the data through encode() and read() hands the file's bytes to decode(), so these two must keep
 * the fields in the same order. Writer appends to a string; Reader moves a position through one
 * and throws SceneError when the bytes run out. decode() checks the header before it allocates the
 * sample arrays.
 */
#include "engine/physics/TerrainFile.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/scene/SceneError.h"

namespace offroad::terrainfile {

namespace {

constexpr char kMagic[4] = {'O', 'T', 'R', 'N'};
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kMaxSide = 8193;  // far beyond any level; guards against absurd headers
constexpr std::uint32_t kMaxLayers = 16;

class Writer {
  public:
    void bytes(const char* data, std::size_t n) { out_.append(data, n); }
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Low byte first, whatever the machine's own order: 0x1234 becomes 34 12. u32 splits into
    // halves the same way, so version 1 is stored as 01 00 00 00.
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v & 0xff));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v & 0xffff));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

class Reader {
  public:
    Reader(const std::string& bytes, const std::string& file) : bytes_(bytes), file_(file) {}

    [[noreturn]] void fail(const std::string& reason) const {
        throw SceneError({{file_, "", reason}});
    }
    // pos_ moves only after this check and so stays within the bytes, which keeps the subtraction
    // from wrapping; comparing pos_ + n instead could overflow for a huge n.
    void need(std::size_t n) const {
        if (bytes_.size() - pos_ < n)
            fail(fmt::format("the file ends early, at byte {} of at least {}", bytes_.size(),
                             pos_ + n));
    }
    std::uint8_t u8() {
        need(1);
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }
    std::uint16_t u16() {
        // The low part is read in its own statement because the operands of | have no fixed order
        // of evaluation.
        const std::uint16_t lo = u8();
        return static_cast<std::uint16_t>(lo | (u8() << 8));
    }
    std::uint32_t u32() {
        const std::uint32_t lo = u16();
        return lo | (static_cast<std::uint32_t>(u16()) << 16);
    }
    float f32() { return std::bit_cast<float>(u32()); }
    bool magic() {
        need(sizeof(kMagic));
        const bool ok = std::memcmp(bytes_.data() + pos_, kMagic, sizeof(kMagic)) == 0;
        pos_ += sizeof(kMagic);
        return ok;
    }
    std::size_t left() const { return bytes_.size() - pos_; }

  private:
    const std::string& bytes_;
    const std::string& file_;
    std::size_t pos_ = 0;
};

// The clamp keeps values outside 0 to 1 from wrapping in the narrower type, and rounding goes to
// the nearest step: 0.5 gives 32767.5, stored as 32768.
std::uint16_t toU16(float v) {
    return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f));
}

std::uint8_t toU8(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::string encode(const TerrainData& data) {
    Writer w;
    w.bytes(kMagic, sizeof(kMagic));
    w.u32(kVersion);
    for (int i = 0; i < 3; ++i)
        w.f32(data.size[i]);
    w.u32(static_cast<std::uint32_t>(data.heights.width));
    w.u32(static_cast<std::uint32_t>(data.heights.depth));
    w.u32(static_cast<std::uint32_t>(data.alphamap.width));
    w.u32(static_cast<std::uint32_t>(data.alphamap.depth));
    w.u32(static_cast<std::uint32_t>(data.alphamap.layers));
    // decode() works out the array lengths from the counts above, so `values` must hold width ×
    // depth entries and `weights` width × depth × layers.
    for (float h : data.heights.values)
        w.u16(toU16(h));
    for (float a : data.alphamap.weights)
        w.u8(toU8(a));
    return w.take();
}

TerrainData decode(const std::string& bytes, const std::string& file) {
    Reader r(bytes, file);
    if (!r.magic()) r.fail("not a terrain file (it does not begin with \"OTRN\")");
    if (const std::uint32_t version = r.u32(); version != kVersion)
        r.fail(fmt::format("terrain file version {} is not known; this build reads {}", version,
                           kVersion));
    TerrainData data;
    for (int i = 0; i < 3; ++i)
        data.size[i] = r.f32();
    // Written as a negation so that a NaN, for which these comparisons are false, is refused too;
    // an infinite size is caught by the sum.
    if (!(data.size.x > 0 && data.size.y >= 0 && data.size.z > 0) ||
        !std::isfinite(data.size.x + data.size.y + data.size.z))
        r.fail("the size must be positive across and along, and not negative in height");
    const std::uint32_t width = r.u32(), depth = r.u32();
    const std::uint32_t cellsX = r.u32(), cellsZ = r.u32(), layers = r.u32();
    // At least two samples a side, since TerrainCollider divides the size by the sample count less
    // one.
    if (width < 2 || depth < 2 || width > kMaxSide || depth > kMaxSide)
        r.fail(fmt::format("a height map of {} × {} samples; expected 2 to {} a side", width, depth,
                           kMaxSide));
    if (cellsX > kMaxSide || cellsZ > kMaxSide || layers > kMaxLayers ||
        (layers > 0 && (cellsX == 0 || cellsZ == 0)))
        r.fail(fmt::format("an alphamap of {} × {} cells and {} layers is not a sensible one",
                           cellsX, cellsZ, layers));
    const std::size_t samples = std::size_t{width} * depth;
    const std::size_t weights = std::size_t{cellsX} * cellsZ * layers;
    // Comes before the resizes, so a header promising more data than the file holds fails without
    // a large allocation. For 513 × 513 samples and 256 × 256 cells of 4 layers it asks for 526338
    // + 262144 = 788482 bytes.
    r.need(samples * 2 + weights);
    data.heights.width = static_cast<int>(width);
    data.heights.depth = static_cast<int>(depth);
    data.heights.values.resize(samples);
    for (float& h : data.heights.values)
        h = static_cast<float>(r.u16()) / 65535.0f;
    data.alphamap.width = static_cast<int>(cellsX);
    data.alphamap.depth = static_cast<int>(cellsZ);
    data.alphamap.layers = static_cast<int>(layers);
    data.alphamap.weights.resize(weights);
    for (float& a : data.alphamap.weights)
        a = static_cast<float>(r.u8()) / 255.0f;
    if (r.left() != 0) r.fail(fmt::format("{} bytes follow the terrain data", r.left()));
    return data;
}

TerrainData read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Opening a directory as a stream can succeed on some platforms, hence the second test.
    if (!in || !std::filesystem::is_regular_file(file))
        throw SceneError({{file.string(), "", "cannot read the terrain file"}});
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return decode(bytes.str(), file.string());
}

void write(const std::filesystem::path& file, const TerrainData& data) {
    // Binary mode keeps Windows from writing a 0x0A byte as two.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string bytes = encode(data);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw SceneError({{file.string(), "", "cannot write the terrain file"}});
}

}  // namespace offroad::terrainfile
