#pragma once
#include <memory>

namespace Platform {

// What the renderer keeps on the graphics side for an asset (buffers, textures, targets). The
// asset owns it, so it goes with the asset; a copy of the asset starts without one.
class GpuResource {
public:
    virtual ~GpuResource() = default;
};

class GpuSlot {
public:
    GpuSlot() = default;
    GpuSlot(const GpuSlot&) {}
    GpuSlot& operator=(const GpuSlot&) { return *this; }

    GpuResource* Get() const { return _data.get(); }
    void Set(std::unique_ptr<GpuResource> data) const { _data = std::move(data); }

private:
    mutable std::unique_ptr<GpuResource> _data;
};

}  // namespace Platform
