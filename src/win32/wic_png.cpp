/*
 * Encodes an image as PNG wholly in memory. The image's size is checked first, then COM is held
 * while an encoder writes one frame into a growing memory stream, whose bytes are copied out at
 * the end. A failed step gives nothing, and the objects made so far are released by their owners.
 */
#include "win32/wic_png.h"

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>
#include <wrl/client.h>
// clang-format on

#include <limits>

namespace tavrel::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// COM for the calling thread, for as long as the encoder needs it. A thread
// that already runs COM in the other apartment model still can use it.
class ComUse {
 public:
  ComUse() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComUse() {
    // A success, S_FALSE included, must be balanced by one CoUninitialize; RPC_E_CHANGED_MODE took
    // no hold on COM and must not be.
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComUse(const ComUse&) = delete;
  ComUse& operator=(const ComUse&) = delete;
  bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

bool WriteFrame(IWICBitmapEncoder& encoder, const app::BgraImage& image) {
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  if (FAILED(encoder.CreateNewFrame(&frame, &options)) || FAILED(frame->Initialize(options.Get())))
    return false;
  const auto width = static_cast<UINT>(image.Width);
  const auto height = static_cast<UINT>(image.Height);
  // SetPixelFormat writes back the format the encoder will really use; any other would misread the
  // four-byte pixels, so it counts as failure.
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  if (FAILED(frame->SetSize(width, height)) || FAILED(frame->SetPixelFormat(&format)) ||
      format != GUID_WICPixelFormat32bppBGRA) {
    return false;
  }
  // WritePixels takes a non-const buffer but only reads it.
  auto* pixels = const_cast<BYTE*>(image.Pixels.data());
  return SUCCEEDED(frame->WritePixels(height, width * 4, static_cast<UINT>(image.Pixels.size()),
                                      pixels)) &&
         SUCCEEDED(frame->Commit());
}

// Copies the bytes, as the memory belongs to the stream and goes with it. The length comes from
// Stat because the memory block may be larger than what was written.
std::optional<std::vector<std::uint8_t>> StreamBytes(IStream& stream) {
  STATSTG facts{};
  HGLOBAL memory = nullptr;
  if (FAILED(stream.Stat(&facts, STATFLAG_NONAME)) ||
      FAILED(GetHGlobalFromStream(&stream, &memory))) {
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(facts.cbSize.QuadPart);
  const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
  if (bytes == nullptr) return std::nullopt;
  std::vector<std::uint8_t> copy(bytes, bytes + size);
  GlobalUnlock(memory);
  return copy;
}

bool Encodable(const app::BgraImage& image) {
  // Worked out in 64 bits, as WritePixels takes a UINT size: 40000 by 30000 pixels need
  // 4,800,000,000 bytes, which 32 bits would wrap to 505,032,704.
  const std::uint64_t bytes = std::uint64_t(image.Width) * std::uint64_t(image.Height) * 4;
  return image.Width > 0 && image.Height > 0 && bytes == image.Pixels.size() &&
         bytes <= std::numeric_limits<UINT>::max();
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodePngWithWic(const app::BgraImage& image) {
  if (!Encodable(image)) return std::nullopt;
  // Declared before the COM pointers, so they are released before COM is let go.
  const ComUse com;
  if (!com.Usable()) return std::nullopt;
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&factory))) ||
      FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) ||
      FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
      !WriteFrame(*encoder.Get(), image) || FAILED(encoder->Commit())) {
    return std::nullopt;
  }
  return StreamBytes(*stream.Get());
}

}  // namespace tavrel::win32
