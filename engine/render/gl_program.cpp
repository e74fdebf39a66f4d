/*
 * Turns a pair of GLSL sources into one linked program. Build compiles both stages from the same
 * defines, links them and keeps the id only on success. Each failing step logs the driver's text
 * and deletes the GL objects made so far.
 */
#include "engine/render/gl_program.h"

#include <cstring>
#include <vector>

#include "engine/core/log.h"

namespace duvetta {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // At least one byte, so an empty log still gives a terminated string.
  std::vector<char> text(size_t(std::max(length, 1)), '\0');
  if (isProgram)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return text.data();
}

GLuint Compile(const char* name, GLenum stage, const char* source, const std::string& defines) {
  GLuint shader = glCreateShader(stage);
  // The source's #version line gives way to the platform's prologue (see gl.h).
  const char* body = source;
  if (std::strncmp(body, "#version", 8) == 0) {
    body = std::strchr(source, '\n');
    body = body ? body + 1 : "";
  }
  const char* parts[3] = {gl::kShaderPrologue, defines.c_str(), body};
  // Null lengths mean zero-terminated strings, joined with nothing in between: defines must end in
  // a newline or its last line swallows the start of the body.
  glShaderSource(shader, 3, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    Log::Error(std::string("render: ") + name + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
               " shader does not compile: " + InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLProgram::~GLProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GLProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, const std::string& defines) {
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource, defines);
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource, defines);
  // Tested after both compiles, so one Build logs the errors of both stages.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked here; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Error(std::string("render: ") + name + " program does not link: " + InfoLog(program, true));
    glDeleteProgram(program);
    return false;
  }
  id_ = program;
  return true;
}

}  // namespace duvetta
