#pragma once
// The launcher's zip component as the player's ZipAccess.
#include "platform/zip/ZipComponent.h"
#include "player/ZipAccess.h"

namespace lumi::player {

class ZipComponentAccess final : public ZipAccess {
public:
    explicit ZipComponentAccess(zip::ZipComponent& component) : m_component(component) {}
    QString ExtrBaseDir() const override { return m_component.ExtrBaseDir(); }
    bool extract(const QStringList& names) override;

private:
    zip::ZipComponent& m_component;
};

} // namespace lumi::player
