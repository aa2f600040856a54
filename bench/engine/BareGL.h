#pragma once

// A bare OpenGL program: what the engine's frames are measured against. It
// takes the same route as the engine's device (a platform window, a GL 3.3
// core context, drawing into the window's framebuffer) and does only the GL
// work a frame needs: one program, one vertex buffer drawn at offsets, a
// texture per draw where the frame changes texture, the depth test and
// write that the engine's draws make, the swap, and the read of one pixel
// that waits until the frame is drawn. It keeps the driver's
// memory as the device does.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>

#include "platform/Window.h"
#include "platform/device/GLDriverMemory.h"

#include <cstdint>
#include <vector>

class BareGL {
public:
  // False when there is no video or no GL context.
  bool Open(int width, int height) {
    if (!PlatformVideoInit()) return false;
    // As the device does: the driver's memory stays in the process.
    KeepDriverMemory();
    window_ = CreatePlatformWindow("bare", width, height);
    if (!window_) return false;
    sdl_ = static_cast<SDL_Window*>(GetNativeWindow(window_));
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    context_ = SDL_GL_CreateContext(sdl_);
    if (!context_) return false;
    SDL_GL_MakeCurrent(sdl_, context_);
    SDL_GL_SetSwapInterval(0);
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    program_ = Program();
    glUseProgram(program_);
    glUniform2f(glGetUniformLocation(program_, "uSize"), float(width), float(height));
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    return true;
  }

  ~BareGL() {
    if (context_) {
      SDL_GL_MakeCurrent(sdl_, context_);
      if (!textures_.empty()) glDeleteTextures(GLsizei(textures_.size()), textures_.data());
      glDeleteBuffers(1, &buffer_);
      glDeleteProgram(program_);
      glDeleteVertexArrays(1, &vao_);
      SDL_GL_MakeCurrent(sdl_, nullptr);
      SDL_GL_DeleteContext(context_);
    }
    DestroyPlatformWindow(window_);
  }

  // A 16 x 16 grid of quads over the window in one buffer (four vertices of
  // position, colour and texture coordinate each), and `textures` 8 x 8
  // textures.
  void PrepareQuads(int textures) {
    struct Vertex {
      float x, y;
      uint32_t colour;
      float u, v;
    };
    std::vector<Vertex> vertices;
    const float w = float(width_) / 16, h = float(height_) / 16;
    for (int i = 0; i < kQuads; ++i) {
      const float l = float(i % 16) * w, t = float(i / 16) * h;
      for (int corner = 0; corner < 4; ++corner)
        vertices.push_back({l + (corner & 1) * w, t + (corner >> 1) * h, 0xFF404040u, float(corner & 1),
                            float(corner >> 1)});
    }
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
    textures_.resize(size_t(textures));
    glGenTextures(textures, textures_.data());
    std::vector<uint32_t> texels(64);
    for (int t = 0; t < textures; ++t) {
      for (int p = 0; p < 64; ++p) texels[size_t(p)] = 0xFF000000u + uint32_t(t) * 0x010305u + ((p % 8) ^ (p / 8)) * 0x0F0F0Fu;
      glBindTexture(GL_TEXTURE_2D, textures_[size_t(t)]);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
  }

  // One frame: cleared, the quads drawn one by one (each with its own
  // texture when there are as many), shown, waited for.
  void Frame(bool drawQuads) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (drawQuads) {
      const bool many = textures_.size() > 1;
      glBindTexture(GL_TEXTURE_2D, textures_[0]);
      for (int i = 0; i < kQuads; ++i) {
        if (many) glBindTexture(GL_TEXTURE_2D, textures_[size_t(i)]);
        glDrawArrays(GL_TRIANGLE_STRIP, i * 4, 4);
      }
    }
    SDL_GL_SwapWindow(sdl_);
    uint32_t pixel = 0;
    glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
  }

  static constexpr int kQuads = 256;

private:
  static GLuint Program() {
    const char* vs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
uniform vec2 uSize;
out vec4 vColour;
out vec2 vUv;
void main() {
  vColour = aColour;
  vUv = aUv;
  gl_Position = vec4(aPos / uSize * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.5, 1.0);
}
)";
    const char* fs = R"(#version 330 core
in vec4 vColour;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 oColour;
void main() { oColour = texture(uTexture, vUv) * vColour; }
)";
    GLuint program = glCreateProgram();
    for (GLenum kind : {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}) {
      GLuint shader = glCreateShader(kind);
      const char* text = kind == GL_VERTEX_SHADER ? vs : fs;
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      glAttachShader(program, shader);
      glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
  }

  PlatformWindow* window_ = nullptr;
  SDL_Window* sdl_ = nullptr;
  SDL_GLContext context_ = nullptr;
  int width_ = 0, height_ = 0;
  GLuint vao_ = 0, buffer_ = 0, program_ = 0;
  std::vector<GLuint> textures_;
};
