// The SQL tools' wrapper: refusals turned into false answers and trace lines.
#include "U_ZUBOutils.h"

#include "U_ZUBLog.h"
#include "ZubMessageDlg.h"

#include <exception>

TZUBOutils::TZUBOutils(std::unique_ptr<ZUBOutilsSql> Proxy) : FProxy(std::move(Proxy)) {}

std::unique_ptr<TZUBOutils> TZUBOutils::Creer()
{
    std::unique_ptr<ZUBOutilsSql> proxy = InstancierDialogueUqaClient<ZUBOutilsSql>();
    return proxy ? std::make_unique<TZUBOutils>(std::move(proxy)) : nullptr;
}

bool TZUBOutils::ConnectMaintenance(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse)
{
    if (!FProxy)
        return false;
    const bool connecte = FProxy->ConnectMaintenance(Utilisateur, MotDePasse, Adresse);
    // Only a refusal by the library shows the box; without a proxy the answer is false and silent.
    // An exception is not caught here, unlike in Executer.
    if (!connecte)
        ZubMessageDlg::Afficher(FProxy->GetMessageErreurComplet(), mtInformation, {mbOK});
    return connecte;
}

bool TZUBOutils::BaseExiste(const QString& NomBase)
{
    // Without a proxy the answer is the same false as for a missing database.
    return FProxy && FProxy->isBaseExiste(NomBase);
}

template <class Appel>
bool TZUBOutils::Executer(const char* Operation, Appel Action)
{
    // Without a proxy there is no reason to report, so no trace line is written.
    if (!FProxy)
        return false;
    QString raison;
    try {
        if (Action())
            return true;
        // Read at once after the refusal, while the proxy's error text still concerns this call.
        raison = FProxy->GetMessageErreurComplet();
    } catch (const std::exception& e) {
        // A backup tool that fails is a refusal the caller handles; the reason stays in the trace.
        raison = QString::fromUtf8(e.what());
    }
    // Both kinds of failure meet here. The two-argument arg fills both places in one pass, so a
    // "%1" inside the library's text is left as it is.
    ZUBLog::Signaler(QStringLiteral("%1:%2").arg(QLatin1String(Operation), raison));
    return false;
}

bool TZUBOutils::SauvegarderBase(const QString& NomBase, const QString& Repertoire, const QString& NomFichier)
{
    return Executer("SauvegarderBase", [&] { return FProxy->Sauvegarde({NomBase, Repertoire, NomFichier}); });
}

bool TZUBOutils::RestaurerBase(const QString& NomFichier, const QString& NomBase)
{
    // The library's record takes the database first and the file second, the reverse of this
    // method's parameters; both are strings, so a swap would still compile.
    return Executer("RestaurerBase", [&] { return FProxy->Restaure({NomBase, NomFichier}); });
}

bool TZUBOutils::SupprimerBase(const QString& NomBase)
{
    return Executer("SupprimerBase", [&] { return FProxy->supprime(NomBase); });
}
