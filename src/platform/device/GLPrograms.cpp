// Programs of the device: pixel-shader texts, and the programs built for
// pipeline keys, kept while their texts may still be used.

#include "platform/device/GLDevice.h"

#include <algorithm>
#include <cstring>

namespace {

// Log of the last pixel shader that CreatePixelShader refused. A later success does not clear it,
// and the pointer from LastPixelShaderLog holds only until the next refusal replaces the text.
std::string g_lastShaderLog;

// Texts no handle uses any more keep their programs, up to this many (a level
// change deletes the renderer's shaders and makes them again from the same
// files); older ones are freed with their programs.
constexpr size_t kRetainedShaderTexts = 40;

// Whether a shader compiled or a program linked; if not, its log.
template <typename GetStatus, typename GetLog>
bool Succeeded(GLuint object, GLenum status, GetStatus getStatus, GetLog getLog, std::string* log) {
  GLint ok = 0;
  getStatus(object, status, &ok);
  if (ok) return true;
  // A longer log is cut to fit; GL ends the text with a null within the size given.
  char buf[4096];
  getLog(object, sizeof buf, nullptr, buf);
  if (log) *log = buf;
  return false;
}

// Returns 0 when the stage does not compile. The shader object is deleted by then, so the caller
// has nothing to free and finds the reason in the log.
GLuint CompileStage(GLenum type, const std::string& source, std::string* log) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  if (Succeeded(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, log)) return shader;
  glDeleteShader(shader);
  return 0;
}

} // namespace

const char* LastPixelShaderLog() { return g_lastShaderLog.c_str(); }

// Compiles both stages and links them. Every failing path frees what was made so far and returns
// 0; on success the caller owns the program.
GLuint GLDevice::CompileProgram(const std::string& vs, const std::string& fs, std::string* log) {
  GLuint v = CompileStage(GL_VERTEX_SHADER, vs, log);
  if (!v) return 0;
  GLuint f = CompileStage(GL_FRAGMENT_SHADER, fs, log);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  glLinkProgram(program);
  // The shaders are still attached, so GL only marks them for deletion and frees them together
  // with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  if (Succeeded(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, log)) return program;
  glDeleteProgram(program);
  return 0;
}

// Each key is built at most once while its entry stays in the map. A failed build is found here
// too, as a GLProgram with id 0, so callers must check the id.
GLProgram* GLDevice::FindProgram(const PipelineKey& key) {
  auto it = programs_.find(key);
  if (it != programs_.end()) return it->second.get();
  return BuildProgram(key);
}

GLProgram* GLDevice::BuildProgram(const PipelineKey& key) {
  const char* body = nullptr;
  // The key carries the id of a shader text, not the handle a program was given, so handles with
  // equal text share their programs. The pointer is good only while that entry of shaderTexts_
  // stands.
  if (key.pixelShader) body = shaderTexts_[key.pixelShader].text.c_str();
  std::string log;
  ++programBuilds_;
  GLuint id = CompileProgram(BuildVertexShader(key), BuildFragmentShader(key, body), &log);
  auto program = std::make_unique<GLProgram>();
  program->id = id;
  GLProgram* result = program.get();
  programs_.emplace(key, std::move(program));
  if (!id) return result;  // kept, so that a faulty state is not built again at every draw
  // A uniform the linker dropped has location -1, which GL's uniform calls ignore, so the senders
  // need no test for it.
  auto loc = [id](const char* name) { return glGetUniformLocation(id, name); };
  result->wvp = loc("uWVP");
  result->worldView = loc("uWorldView");
  result->normalMat = loc("uNormalMat");
  result->targetSize = loc("uTargetSize");
  result->texMat = loc("uTexMat");
  result->matDiffuse = loc("uMatDiffuse");
  result->matAmbient = loc("uMatAmbient");
  result->matSpecular = loc("uMatSpecular");
  result->matEmissive = loc("uMatEmissive");
  result->matPower = loc("uMatPower");
  result->ambient = loc("uAmbient");
  result->lightCount = loc("uLightCount");
  result->lightDiffuse = loc("uLightDiffuse");
  result->lightSpecular = loc("uLightSpecular");
  result->lightAmbient = loc("uLightAmbient");
  result->lightPos = loc("uLightPos");
  result->lightDir = loc("uLightDir");
  result->lightAtten = loc("uLightAtten");
  result->lightSpot = loc("uLightSpot");
  result->fogColor = loc("uFogColor");
  result->fogParams = loc("uFogParams");
  result->fogMode = loc("uFogMode");
  result->alphaRef = loc("uAlphaRef");
  result->alphaFunc = loc("uAlphaFunc");
  result->textureFactor = loc("uTextureFactor");
  result->psConst = loc("uPSConst");
  result->bumpEnvMat = loc("uBumpEnvMat");
  // glUniform1i acts on the program in use, so this one has to be bound while its samplers are
  // assigned.
  glUseProgram(id);
  // One name per stage: kMaxTextureStages must not exceed the eight listed here.
  const char* samplerNames[] = {"uTex0", "uTex1", "uTex2", "uTex3", "uTex4", "uTex5", "uTex6", "uTex7"};
  for (int s = 0; s < kMaxTextureStages; ++s) {
    const GLint sampler = loc(samplerNames[s]);
    if (sampler < 0) continue;
    glUniform1i(sampler, s);
    // A program that samples uTex0 and uTex2 ends with 1 | 4 = 5.
    result->sampledStages |= 1u << s;
  }
  // Puts back the program that currentProgram_ names, so the device's record and GL still agree.
  glUseProgram(currentProgram_ ? currentProgram_->id : 0);
  return result;
}

// Builds the program for the present state and this vertex format ahead of its first draw, which
// then finds it in the map.
HRESULT GLDevice::PrepareProgram(DWORD fvf) {
  if (FvfVertexSize(fvf) == 0) return D3DERR_INVALIDCALL;
  Activate();
  GLProgram* program = FindProgram(CurrentKey(fvf));
  return program->id ? D3D_OK : E_FAIL;
}

HRESULT GLDevice::CreatePixelShader(const char* glslSource, DWORD* handle) {
  if (!glslSource || !handle) return D3DERR_INVALIDCALL;
  *handle = 0;
  DWORD textId = 0;
  // Equal texts share one entry. Creating the same source twice gives two handles but one text
  // with a count of 2, and the second call compiles nothing.
  for (auto& entry : shaderTexts_)
    if (entry.second.text == glslSource) textId = entry.first;
  if (!textId) {
    // Compiled once here so that a faulty shader is refused at creation.
    Activate();
    PipelineKey key;
    std::memset(&key, 0, sizeof key);
    key.fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    key.pixelShader = 1;  // any id: the program is one of a pixel shader
    std::string log;
    GLuint program = CompileProgram(BuildVertexShader(key), BuildFragmentShader(key, glslSource), &log);
    if (!program) {
      g_lastShaderLog = log;
      return D3DERR_INVALIDCALL;
    }
    // This program only proved that the text compiles; the ones used for drawing are built per
    // pipeline key.
    glDeleteProgram(program);
    textId = nextShaderText_++;
    shaderTexts_[textId].text = glslSource;
  }
  ShaderText& text = shaderTexts_[textId];
  // A count of zero means the text is new or was retired. A retired one must leave the queue, or
  // RetireShaderText would later free it while the new handle uses it.
  if (text.handles++ == 0) {
    auto retired = std::find(retiredTexts_.begin(), retiredTexts_.end(), textId);
    if (retired != retiredTexts_.end()) retiredTexts_.erase(retired);
  }
  *handle = nextPixelShader_++;
  pixelShaders_[*handle] = textId;
  return D3D_OK;
}

HRESULT GLDevice::SetPixelShader(DWORD handle) {
  if (handle != 0 && pixelShaders_.find(handle) == pixelShaders_.end()) return D3DERR_INVALIDCALL;
  if (handle == pixelShader_) return D3D_OK;
  pixelShader_ = handle;
  dirty_ |= kDirtyProgram;
  return D3D_OK;
}

HRESULT GLDevice::GetPixelShader(DWORD* handle) {
  if (!handle) return D3DERR_INVALIDCALL;
  *handle = pixelShader_;
  return D3D_OK;
}

HRESULT GLDevice::DeletePixelShader(DWORD handle) {
  auto it = pixelShaders_.find(handle);
  if (it == pixelShaders_.end()) return D3DERR_INVALIDCALL;
  const DWORD textId = it->second;
  pixelShaders_.erase(it);
  // Deleting the shader that is set acts like setting handle 0, so the state does not keep a
  // handle that no longer exists.
  if (pixelShader_ == handle) {
    pixelShader_ = 0;
    dirty_ |= kDirtyProgram;
  }
  if (--shaderTexts_[textId].handles == 0) RetireShaderText(textId);
  return D3D_OK;
}

// Queues a text whose last handle is gone and, once the queue is over its limit, frees the one
// that has waited longest. With 40 retained, the 41st retirement frees the first.
void GLDevice::RetireShaderText(DWORD id) {
  retiredTexts_.push_back(id);
  if (retiredTexts_.size() <= kRetainedShaderTexts) return;
  const DWORD oldest = retiredTexts_.front();
  retiredTexts_.pop_front();
  Activate();
  for (auto it = programs_.begin(); it != programs_.end();) {
    if (it->first.pixelShader != oldest) {
      ++it;
      continue;
    }
    // The entry is about to be destroyed, so the pointer to it must be cleared; the dirty bit
    // makes the state choose a program again.
    if (currentProgram_ == it->second.get()) {
      currentProgram_ = nullptr;
      dirty_ |= kDirtyProgram;
      glUseProgram(0);
    }
    glDeleteProgram(it->second->id);
    it = programs_.erase(it);
  }
  // Goes last, after all programs whose keys name this text.
  shaderTexts_.erase(oldest);
}

HRESULT GLDevice::SetPixelShaderConstant(DWORD reg, const void* data, DWORD count) {
  // The count is compared with the room left, not added to reg: 2 + 0xFFFFFFFF would wrap to 1 and
  // pass.
  if (!data || reg >= kMaxPixelShaderConstants || count > kMaxPixelShaderConstants - reg) return D3DERR_INVALIDCALL;
  // Equal values leave the group's serial alone, so nothing is sent again. A register is four
  // floats, so a count of 2 compares 32 bytes.
  if (std::memcmp(psConstants_[reg], data, count * 4 * sizeof(float)) == 0) return D3D_OK;
  std::memcpy(psConstants_[reg], data, count * 4 * sizeof(float));
  Changed(kUniformPixelShaderConstants);
  return D3D_OK;
}
