// The viewer's DirectDraw 7 and Direct3D 7 immediate-mode layer: a
// system-memory back buffer with its z-buffer as the 3D device's target, the
// scene's states, the textures of one model, drawing, and the copy of the
// back buffer into the picture box.
//
// DirectDraw runs at the normal cooperative level without a window and the
// copy goes through the picture box's device context rather than a clipped
// primary surface: a primary surface bound to the main window, or a clipper
// on the picture box, makes some DirectDraw implementations (Wine's among
// them) paint the 3D output over the window's other controls.
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include <array>
#include <string>
#include <vector>

#include "viewer/camera.h"
#include "core/formats/model3di_v5.h"
#include "viewer/triangles.h"

// Owns one COM interface pointer.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() { reset(); }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** put() {
    reset();
    return &p_;
  }
  void reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

// A failed DirectX call as the viewer reports it.
struct RenderError {
  HRESULT code = S_OK;
  std::string description;
};

class Renderer {
 public:
  Renderer() = default;
  ~Renderer() { release(); }
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // DirectDraw for the default display driver, normal cooperative level.
  bool createDirectDraw();
  // The back buffer of the picture box's size, the Direct3D object.
  bool initSurfaces(HWND picture);
  // The z-buffer in the first format the software device offers whose flags
  // are exactly the z-buffer flag (else the last one offered), attached to
  // the back buffer.
  bool createZbuffer();
  // Bits per pixel of the display mode; 0 when it cannot be read.
  DWORD displayBits();
  // The hardware device, else the software RGB device, on the back buffer;
  // the viewport at the back buffer's size.
  bool createDevice();
  bool hasViewport() const { return static_cast<bool>(device_); }
  // z-buffer on, white ambient material and light, the projection.
  bool initializeScene(RenderError& error);

  void setCullMode(D3DCULL mode);
  void setRenderMode(RenderMode mode);
  RenderMode renderMode() const { return mode_; }
  void setViewportSize(int width, int height);
  void moveCamera(const Camera& camera);

  // The first 16-bit texture format without alpha, luminance, bump-map bits
  // or four-character code; false when the device has none.
  bool find16BitFormat();
  // A texture surface per slot, made in memory from its palette and pixels; a
  // slot whose surface cannot be made stays empty.
  void loadTextures(const Model5& model);
  void releaseTextures();

  // Clears to blue, draws the calls and ends the scene.
  void draw(const TriangleList& list, const std::vector<DrawCall>& calls);
  // Copies the back buffer's rectangle of the picture box's size onto the
  // picture box.
  void blit(HWND picture);
  void release();

 private:
  IDirectDrawSurface7* createTextureSurface(const Model5Texture& texture);

  ComRef<IDirectDraw7> dd_;
  ComRef<IDirectDrawSurface7> back_, zbuffer_;
  ComRef<IDirect3D7> d3d_;
  ComRef<IDirect3DDevice7> device_;
  std::array<IDirectDrawSurface7*, 256> textures_ = {};  // by slot; null when empty
  DDPIXELFORMAT texture_format_ = {};
  bool have_texture_format_ = false;
  RenderMode mode_ = RenderMode::kTextures;
  DWORD back_width_ = 0, back_height_ = 0;
};
