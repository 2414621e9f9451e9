/*
 * Draws the model with Direct3D 7 into an off-screen surface in system memory and copies that
 * surface to the picture window with GDI. The set-up steps build on each other: DirectDraw, the
 * back surface with Direct3D, the optional z-buffer, the device, then material, light and
 * projection. draw fills the back surface and blit shows it, so a changed view needs both.
 * Textures need a format from find16BitFormat before loadTextures can make them.
 */
#include "viewer/app/render.h"

#include <algorithm>
#include <cstring>

#include "win/win_toolkit.h"
#include "viewer/texture_image.h"

namespace {

constexpr D3DCOLOR kClearBlue = 0x000000FF;  // red 0, green 0, blue 255
constexpr D3DCOLOR kWhiteLight = 0xFFFFFFFF;

// DirectX uses dwSize to tell which structure it was given, so it is set after the clearing;
// fields the caller leaves alone stay 0.
template <typename T>
void zeroSized(T& s) {
  std::memset(&s, 0, sizeof s);
  s.dwSize = sizeof s;
}

// The 16 floats are copied in their stored order with no transpose, so Matrix4 must already have
// Direct3D's layout.
D3DMATRIX toD3D(const Matrix4& m) {
  D3DMATRIX r;
  static_assert(sizeof r == sizeof m.m, "a Direct3D matrix is 16 floats");
  std::memcpy(&r, m.m, sizeof r);
  return r;
}

struct ZFormatSearch {
  DDPIXELFORMAT chosen;
  bool found_exact = false;
  bool any = false;
};

// Each format offered replaces the last one, until a format with DDPF_ZBUFFER as its sole flag
// ends the search. A depth format with stencil bits carries a further flag, so it serves just as a
// fallback.
HRESULT CALLBACK onZFormat(DDPIXELFORMAT* format, void* context) {
  auto* s = static_cast<ZFormatSearch*>(context);
  s->chosen = *format;
  s->any = true;
  if (format->dwFlags == DDPF_ZBUFFER) {
    s->found_exact = true;
    return D3DENUMRET_CANCEL;
  }
  return D3DENUMRET_OK;
}

struct TextureFormatSearch {
  DDPIXELFORMAT chosen;
  bool found = false;
};

// Takes the first plain 16-bit RGB format and stops. 5-6-5 passes; 1-5-5-5 with alpha fails on
// DDPF_ALPHAPIXELS, and an 8-bit palette format fails on the bit count.
HRESULT CALLBACK onTextureFormat(DDPIXELFORMAT* format, void* context) {
  auto* s = static_cast<TextureFormatSearch*>(context);
  const DWORD excluded = DDPF_ALPHAPIXELS | DDPF_LUMINANCE | DDPF_BUMPDUDV | DDPF_BUMPLUMINANCE | DDPF_FOURCC;
  if ((format->dwFlags & excluded) || format->dwRGBBitCount != 16) return D3DENUMRET_OK;
  s->chosen = *format;
  s->found = true;
  return D3DENUMRET_CANCEL;
}

}  // namespace

bool Renderer::createDirectDraw() {
  if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(dd_.put()), IID_IDirectDraw7, nullptr))) return false;
  return SUCCEEDED(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL));
}

bool Renderer::initSurfaces(HWND picture) {
  if (!dd_) return false;
  RECT r;
  GetWindowRect(picture, &r);
  // The surface keeps the size the picture has at this moment; smaller view sizes later use a part
  // of it.
  back_width_ = static_cast<DWORD>(r.right - r.left);
  back_height_ = static_cast<DWORD>(r.bottom - r.top);
  DDSURFACEDESC2 sd;
  zeroSized(sd);
  sd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  sd.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
  sd.dwWidth = back_width_;
  sd.dwHeight = back_height_;
  if (FAILED(dd_->CreateSurface(&sd, back_.put(), nullptr))) return false;
  return SUCCEEDED(dd_->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(d3d_.put())));
}

// Must run before createDevice, because a Direct3D 7 device takes up the depth surface attached to
// its target when it is created.
bool Renderer::createZbuffer() {
  if (!d3d_ || !back_) return false;
  ZFormatSearch search;
  d3d_->EnumZBufferFormats(IID_IDirect3DRGBDevice, onZFormat, &search);
  if (!search.any) return false;
  DDSURFACEDESC2 sd;
  zeroSized(sd);
  sd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  sd.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
  sd.dwWidth = back_width_;
  sd.dwHeight = back_height_;
  sd.ddpfPixelFormat = search.chosen;
  if (FAILED(dd_->CreateSurface(&sd, zbuffer_.put(), nullptr))) return false;
  if (SUCCEEDED(back_->AddAttachedSurface(zbuffer_.get()))) return true;
  // draw tests zbuffer_ to decide whether to clear depth, so a surface that could not be attached
  // must not stay here.
  zbuffer_.reset();
  return false;
}

DWORD Renderer::displayBits() {
  if (!dd_) return 0;
  DDSURFACEDESC2 sd;
  zeroSized(sd);
  if (FAILED(dd_->GetDisplayMode(&sd))) return 0;
  return sd.ddpfPixelFormat.dwRGBBitCount;
}

bool Renderer::createDevice() {
  if (!d3d_ || !back_) return false;
  // the hardware device is missing on many machines (and under emulation);
  // the software RGB device is always there
  if (FAILED(d3d_->CreateDevice(IID_IDirect3DHALDevice, back_.get(), device_.put())) &&
      FAILED(d3d_->CreateDevice(IID_IDirect3DRGBDevice, back_.get(), device_.put())))
    return false;
  D3DVIEWPORT7 vp = {0, 0, back_width_, back_height_, 0.0f, 1.0f};
  return SUCCEEDED(device_->SetViewport(&vp));
}

bool Renderer::initializeScene(RenderError& error) {
  auto failed = [&](HRESULT hr, const char* what) {
    if (SUCCEEDED(hr)) return false;
    error.code = hr;
    error.description = what;
    return true;
  };
  if (!device_) {
    error = {E_POINTER, "No Direct3D device"};
    return false;
  }
  if (failed(device_->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE), "SetRenderState failed")) return false;
  D3DMATERIAL7 material;
  std::memset(&material, 0, sizeof material);
  // Just the ambient part is set, to 1.0 in each channel, and the ambient light below is white, so
  // 1.0 * 1.0 gives full brightness without placing a light.
  material.ambient.r = material.ambient.g = material.ambient.b = material.ambient.a = 1.0f;
  if (failed(device_->SetMaterial(&material), "SetMaterial failed")) return false;
  if (failed(device_->SetRenderState(D3DRENDERSTATE_AMBIENT, kWhiteLight), "SetRenderState failed")) return false;
  D3DMATRIX projection = toD3D(camera_ProjectionMatrix(kProjectionFov, kProjectionNear, kProjectionFar));
  return !failed(device_->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection), "SetTransform failed");
}

void Renderer::setCullMode(D3DCULL mode) {
  if (device_) device_->SetRenderState(D3DRENDERSTATE_CULLMODE, mode);
}

void Renderer::setRenderMode(RenderMode mode) {
  mode_ = mode;
  if (device_)
    device_->SetRenderState(D3DRENDERSTATE_FILLMODE, mode == RenderMode::kTextures ? D3DFILL_SOLID : D3DFILL_WIREFRAME);
}

void Renderer::setViewportSize(int width, int height) {
  if (!device_) return;
  D3DVIEWPORT7 vp;
  // Reading the viewport first keeps its origin. At 320 by 240 the device draws into the top left
  // part of the back surface, which is the part blit copies.
  if (FAILED(device_->GetViewport(&vp))) return;
  vp.dwWidth = static_cast<DWORD>(width);
  vp.dwHeight = static_cast<DWORD>(height);
  vp.dvMinZ = 0.0f;
  vp.dvMaxZ = 1.0f;
  device_->SetViewport(&vp);
}

void Renderer::moveCamera(const Camera& camera) {
  if (!device_) return;
  D3DMATRIX view = toD3D(camera_ViewMatrix(camera_Eye(camera), camera_Target(camera), {0, 1, 0}));
  device_->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
}

// A format once found is kept for later models; a failed search is not remembered and runs again
// on the next call.
bool Renderer::find16BitFormat() {
  if (have_texture_format_) return true;
  if (!device_) return false;
  TextureFormatSearch search;
  device_->EnumTextureFormats(onTextureFormat, &search);
  if (!search.found) return false;
  texture_format_ = search.chosen;
  have_texture_format_ = true;
  return true;
}

// The caller gets the one reference to the surface and must release it, as releaseTextures does. A
// null result leaves the slot empty, and its faces are drawn without a texture.
IDirectDrawSurface7* Renderer::createTextureSurface(const Model5Texture& texture) {
  const PixelFormat16 format = {texture_format_.dwRBitMask, texture_format_.dwGBitMask, texture_format_.dwBBitMask};
  std::vector<uint16_t> image;
  if (!texture_Image16(texture, format, image)) return nullptr;
  DDSURFACEDESC2 sd;
  zeroSized(sd);
  sd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_TEXTURESTAGE;
  sd.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
  sd.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
  sd.dwWidth = texture.width;
  sd.dwHeight = texture.height;
  sd.ddpfPixelFormat = texture_format_;
  sd.dwTextureStage = 0;
  IDirectDrawSurface7* surface = nullptr;
  if (FAILED(dd_->CreateSurface(&sd, &surface, nullptr))) {
    // a software device without texture management takes system memory
    sd.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    sd.ddsCaps.dwCaps2 = 0;
    if (FAILED(dd_->CreateSurface(&sd, &surface, nullptr))) return nullptr;
  }
  DDSURFACEDESC2 locked;
  zeroSized(locked);
  if (FAILED(surface->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr))) {
    surface->Release();
    return nullptr;
  }
  // Rows are copied one at a time because the surface's pitch may exceed the image's row: 100
  // pixels take 200 bytes, while the next surface row may start 256 bytes on.
  for (DWORD y = 0; y < texture.height; ++y)
    std::memcpy(static_cast<uint8_t*>(locked.lpSurface) + static_cast<size_t>(locked.lPitch) * y,
                image.data() + static_cast<size_t>(y) * texture.width, texture.width * sizeof(uint16_t));
  surface->Unlock(nullptr);
  return surface;
}

void Renderer::loadTextures(const Model5& model) {
  releaseTextures();
  if (!dd_ || !have_texture_format_) return;
  for (const SlotTexture& s : texture_SlotsToLoad(model))
    textures_[static_cast<size_t>(s.slot)] = createTextureSurface(*s.texture);
}

void Renderer::releaseTextures() {
  // The device holds a reference to the bound texture, so it is unbound first; otherwise that
  // surface would outlive its release below.
  if (device_) device_->SetTexture(0, nullptr);
  for (IDirectDrawSurface7*& t : textures_) {
    if (t) t->Release();
    t = nullptr;
  }
}

void Renderer::draw(const TriangleList& list, const std::vector<DrawCall>& calls) {
  if (!device_) return;
  D3DVIEWPORT7 vp;
  if (FAILED(device_->GetViewport(&vp))) return;
  D3DRECT area = {static_cast<LONG>(vp.dwX), static_cast<LONG>(vp.dwY), static_cast<LONG>(vp.dwX + vp.dwWidth),
                  static_cast<LONG>(vp.dwY + vp.dwHeight)};
  device_->Clear(1, &area, zbuffer_ ? D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER : D3DCLEAR_TARGET, kClearBlue, 1.0f, 0);
  if (FAILED(device_->BeginScene())) return;
  // DrawPrimitive takes the vertices as non-const; the list is not changed
  auto* records = const_cast<ViewerVertex*>(list.records.data());
  for (const DrawCall& c : calls) {
    IDirectDrawSurface7* texture =
        c.texture_slot >= 0 && c.texture_slot < static_cast<int>(textures_.size()) ? textures_[static_cast<size_t>(c.texture_slot)] : nullptr;
    // If binding fails, the previous face's texture could stay bound and appear on this face, so
    // it is removed.
    if (FAILED(device_->SetTexture(0, texture))) device_->SetTexture(0, nullptr);
    // a face that fails to draw is skipped
    device_->DrawPrimitive(c.lines ? D3DPT_LINELIST : D3DPT_TRIANGLELIST, kViewerVertexFormat, records + c.first,
                           c.lines ? 2 : 3, 0);
  }
  device_->EndScene();
}

void Renderer::blit(HWND picture) {
  if (!back_) return;
  RECT r;
  GetWindowRect(picture, &r);
  // The copy is cut to the smaller of picture and surface: a 320 by 240 picture over a 537 by 433
  // surface copies 320 by 240 pixels.
  const LONG width = std::min<LONG>(r.right - r.left, static_cast<LONG>(back_width_));
  const LONG height = std::min<LONG>(r.bottom - r.top, static_cast<LONG>(back_height_));
  HDC source = nullptr;
  HRESULT hr = back_->GetDC(&source);
  if (hr == DDERR_SURFACELOST && SUCCEEDED(back_->Restore())) hr = back_->GetDC(&source);
  if (FAILED(hr)) return;
  {
    // the picture box's own device context clips the copy to exactly its area
    const WindowDc target(picture);
    BitBlt(target.get(), 0, 0, width, height, source, 0, 0, SRCCOPY);
  }
  // The surface is locked while its device context is out, so it must be given back before the
  // next draw.
  back_->ReleaseDC(source);
}

// Objects go before those they were made from: textures while the device can still unbind them,
// the z-buffer detached before the surfaces are dropped, DirectDraw last. A later blit then finds
// no back surface and returns.
void Renderer::release() {
  releaseTextures();
  device_.reset();
  d3d_.reset();
  if (back_ && zbuffer_) back_->DeleteAttachedSurface(0, zbuffer_.get());
  zbuffer_.reset();
  back_.reset();
  dd_.reset();
}
