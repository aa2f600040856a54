// Loading a folder of 200 textures of mixed kinds (TGA 24 and 32 bits with
// runs, BMP, TEX, PNG) through the texture maps onto a headless device, with
// and without the DDS cache: MB/s of the files read and textures/s, and the
// ratio to a plain read of the same files measured in the same run.

#include "game/engine3d/texture/Bmp.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Textura.h"
#include "game/engine3d/util/EngineFileText.h"
#include "game/global/GVar.h"
#include "support/HeadlessDevice.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

extern GVarInt gvDDS_UseTextures, gvBuildDDS;

namespace {

constexpr int kTextures = 200;

struct TextureFolder {
  bool ready = false;
  std::vector<std::string> names;        // as the maps name them
  std::vector<std::string> sources;      // the files read without the DDS cache
  std::vector<std::string> cached;       // the files read with it
  PlatformWindow* window = nullptr;
  Direct3D8* d3d = nullptr;
  Direct3DDevice8* device = nullptr;

  bool Open() {
    if (ready) return true;
    char folder[] = "/tmp/olvex-texbench-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) return false;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!PlatformVideoInit()) return false;
    window = CreatePlatformWindow("texture bench", 64, 64);
    d3d = window ? Direct3DCreate8(D3D_SDK_VERSION) : nullptr;
    if (!d3d || CreateHeadlessDevice(d3d, window, 64, 64, &device) != D3D_OK) return false;
    static const bool gvarsReady = (InitGVars(), true);
    (void)gvarsReady;
    std::filesystem::create_directories("tex/_dds");
    const char* kinds[] = {".tga", ".tga", ".bmp", ".tex", ".png"};
    for (int i = 0; i < kTextures; ++i) {
      const int size = 64 << (i % 3);
      const bool alpha = i % 5 == 1;
      const std::string stem = "tex/t" + std::to_string(i) + (alpha ? ".alpha" : "");
      const std::string name = stem + kinds[i % 5];
      if (!WriteImage(name, size, alpha)) return false;
      names.push_back(name);
      sources.push_back(name);
      cached.push_back("tex/dds/" + std::filesystem::path(stem).filename().string() + ".dds");
    }
    // The DDS copies: built from the bitmaps, then moved where the search looks.
    gvBuildDDS = 1;
    for (const std::string& name : names) {
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) continue;
      textures_register(name.c_str(), nullptr, TEXOPT_MAY_BUILD_DDS);
      CTextura::EnsureDeviceTexture(textures_find(name.c_str(), nullptr), device);
    }
    gvBuildDDS = 0;
    textures_delete_all();
    std::filesystem::rename("tex/_dds", "tex/dds");
    for (size_t i = 0; i < names.size(); ++i)
      if (!std::filesystem::exists(cached[i])) cached[i] = sources[i];
    ready = true;
    return true;
  }

  static bool WriteImage(const std::string& name, int size, bool alpha) {
    CBMP bmp;
    if (!bmp.Create(size, size)) return false;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        *bmp.Pixel(x, y) = bmp_rgba(x * 4, y * 4, (x / 8 + y / 8) % 2 ? 200 : 40, alpha ? x * 2 : 255);
    if (name.compare(name.size() - 4, 4, ".png") != 0) return bmp.Save(name.c_str(), alpha ? TGA_WITH_ALPHA : 0) == 0;
    // The bitmap's pixels are red, green, blue, alpha bytes: PNG's RGBA.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, name.c_str(), 0, bmp.img, 0, nullptr) != 0;
  }
};

TextureFolder& Folder() {
  static TextureFolder folder;
  return folder;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Reads every file once with the engine file layer; answers the bytes.
size_t PlainRead(const std::vector<std::string>& files) {
  size_t bytes = 0;
  std::string data;
  for (const std::string& f : files) {
    ReadEngineFile(f.c_str(), data);
    bytes += data.size();
  }
  return bytes;
}

void LoadFolder(benchmark::State& state, bool ddsCache) {
  TextureFolder& folder = Folder();
  if (!folder.Open()) {
    state.SkipWithError("no headless device");
    return;
  }
  gvDDS_UseTextures = ddsCache ? 1 : 0;
  const std::vector<std::string>& files = ddsCache ? folder.cached : folder.sources;
  // The reference of this run: reading the same files, best of three.
  double readSeconds = 1e9;
  size_t bytes = 0;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    bytes = PlainRead(files);
    readSeconds = std::min(readSeconds, Seconds(std::chrono::steady_clock::now() - start));
  }
  double loadSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    {
      std::vector<CMapaMat> maps(folder.names.size());
      for (size_t i = 0; i < maps.size(); ++i) {
        maps[i].Nombre.Set(folder.names[i].c_str());
        maps[i].LoadTexture(folder.device, nullptr);
        benchmark::DoNotOptimize(maps[i].GetTexture(true));
      }
    }
    textures_delete_all();
    loadSeconds += Seconds(std::chrono::steady_clock::now() - start);
  }
  const double loads = static_cast<double>(state.iterations());
  state.counters["MB_per_s"] = bytes * loads / loadSeconds / 1e6;
  state.counters["textures_per_s"] = folder.names.size() * loads / loadSeconds;
  state.counters["plain_read_MB_per_s"] = bytes / readSeconds / 1e6;
  state.counters["load_time_vs_plain_read"] = loadSeconds / loads / readSeconds;
  gvDDS_UseTextures = 1;
}

void BM_TextureFolderFromSources(benchmark::State& state) { LoadFolder(state, false); }
void BM_TextureFolderWithDdsCache(benchmark::State& state) { LoadFolder(state, true); }

BENCHMARK(BM_TextureFolderFromSources)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextureFolderWithDdsCache)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
