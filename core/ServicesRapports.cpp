#include "ServicesRapports.h"

namespace {

class TServicesRapportsVides : public IServicesRapports {
public:
    void InitialiserRTF() override {}
    QString MotDePassePDF() const override { return QString(); }
};

std::unique_ptr<IServicesRapports>& Courant()
{
    static std::unique_ptr<IServicesRapports> courant = std::make_unique<TServicesRapportsVides>();
    return courant;
}

} // namespace

IServicesRapports& ServicesRapports()
{
    return *Courant();
}

std::unique_ptr<IServicesRapports> DefinirServicesRapports(std::unique_ptr<IServicesRapports> Services)
{
    if (!Services) Services = std::make_unique<TServicesRapportsVides>();
    Courant().swap(Services);
    return Services;
}
