#include "U_TachesCopieWeb.h"

#include "U_DossierWeb.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"

#include <QRandomGenerator>

#include <exception>
#include <memory>

namespace {

QString NomConnexion()
{
    return QStringLiteral("DB_D_TACHE_VISTANE_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
}

} // namespace

TTachesCopieWeb::~TTachesCopieWeb()
{
    AttendreTout();
}

void TTachesCopieWeb::Lancer(const TZUBDataBase& Copie, const QString& Libelle,
                            std::function<void(TZUBDataBase&)> Travail)
{
    std::unique_ptr<TZUBDataBase> base;
    try {
        base = OuvrirCopieWebPrivee(Copie, NomConnexion());
    } catch (const std::exception& e) {
        Echouer(Libelle, QString::fromUtf8(e.what()));
        return;
    }
    FTaches.emplace_back([this, Libelle, Travail = std::move(Travail), base = std::move(base)]() mutable {
        try {
            Travail(*base);
        } catch (const std::exception& e) {
            Echouer(Libelle, QString::fromUtf8(e.what()));
        }
        try {
            base.reset();
        } catch (const std::exception& e) {
            Echouer(Libelle, QString::fromUtf8(e.what()));
        }
    });
}

QStringList TTachesCopieWeb::AttendreTout()
{
    for (std::thread& tache : FTaches)
        if (tache.joinable()) tache.join();
    FTaches.clear();
    std::lock_guard verrou(FVerrou);
    QStringList echecs;
    echecs.swap(FEchecs);
    return echecs;
}

void TTachesCopieWeb::Echouer(const QString& Libelle, const QString& Message)
{
    const QString texte = QStringLiteral("Copie web, %1 : %2").arg(Libelle, Message);
    ZUBLog::Signaler(texte);
    std::lock_guard verrou(FVerrou);
    FEchecs << texte;
}
