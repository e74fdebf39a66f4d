// A linked GLSL program with its uniform locations looked up by name once
// (internal to duvetta_render). Needs a current GL context.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/render/gl.h"

namespace duvetta {

class GLProgram {
 public:
  GLProgram() = default;
  ~GLProgram();
  GLProgram(const GLProgram&) = delete;
  GLProgram& operator=(const GLProgram&) = delete;

  // Compiles and links; defines (lines of "#define NAME") go in after the
  // platform's prologue, which takes the place of each source's #version
  // line. On failure logs the program's name and the driver's message.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource, const std::string& defines = {});
  void Use() const { glUseProgram(id_); }
  bool IsValid() const { return id_ != 0; }
  // Location of a uniform, -1 when the program has none by that name.
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

inline void SetMatrix(GLint location, const Matrix4x4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, m.m); }

}  // namespace duvetta
