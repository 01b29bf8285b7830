#include "PortaDispositivos.h"

PortaDispositivos::Fabrica& PortaDispositivos::fabricaRegistrada() noexcept
{
    // A function-local static: the registering object may be constructed
    // before any other static of this library.
    static Fabrica fabrica = nullptr;
    return fabrica;
}

PortaDispositivos::Registro::Registro (Fabrica fabrica) noexcept
{
    fabricaRegistrada() = fabrica;
}

std::unique_ptr<PortaDispositivos> PortaDispositivos::doPrograma()
{
    const auto fabrica = fabricaRegistrada();
    return fabrica != nullptr ? fabrica() : nullptr;
}
