#include "U_CopieDiffereeWeb.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_CopieEcritureWeb.h"
#include "U_CopieEnAttenteWeb.h"
#include "U_GenEcrGenerateur.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The entry copied back with its task, unless the dossier no longer holds it.
void Recopier(const TCopieDiffereeWeb::TRecopie& Recopie)
{
    if (!ZUBBdd::ExisteValeur(AliasBDDDossierCompta, QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE"), Recopie.EcrCode))
        return;
    TGenererEcriture generateur;
    // Loaded to be copied, not changed: its conversion line stays.
    generateur.SetGarderEcartConvAuChargement(true);
    generateur.ChargerEcriture(Recopie.EcrCode, false);
    generateur.RecopierDansNetvane(Recopie.Tache, Recopie.Balance);
}

} // namespace

QString TCopieDiffereeWeb::Texte() const
{
    if (Vide())
        return QString();
    QJsonArray recopies, lignes, comptes;
    QJsonObject anciennes;
    for (const int ligne : Lettrage.Lignes)
        lignes.append(ligne);
    for (auto it = Lettrage.Anciennes.cbegin(); it != Lettrage.Anciennes.cend(); ++it)
        anciennes.insert(QString::number(it.key()), it.value());
    for (const QString& compte : Lettrage.Comptes)
        comptes.append(compte);
    for (const TRecopie& r : Recopies)
        recopies.append(QJsonObject{
            {QStringLiteral("ecriture"), r.EcrCode}, {QStringLiteral("tache"), r.Tache}, {QStringLiteral("balance"), r.Balance}});
    // Base64: the record goes into a literal of any engine, whatever its escapes.
    return QString::fromLatin1(QJsonDocument(QJsonObject{{QStringLiteral("requetes"), QJsonArray::fromStringList(Requetes)},
                                                         {QStringLiteral("lignes"), lignes},
                                                         {QStringLiteral("comptes"), comptes},
                                                         {QStringLiteral("anciennes"), anciennes},
                                                         {QStringLiteral("recopies"), recopies}})
                                   .toJson(QJsonDocument::Compact)
                                   .toBase64());
}

TCopieDiffereeWeb TCopieDiffereeWeb::Lire(const QString& Texte)
{
    TCopieDiffereeWeb copie;
    if (Texte.trimmed().isEmpty())
        return copie;
    QJsonParseError erreur;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromBase64(Texte.trimmed().toLatin1()), &erreur);
    if (erreur.error != QJsonParseError::NoError || !document.isObject())
        throw EGestion(QStringLiteral("Copie web différée illisible : %1").arg(erreur.errorString()));
    for (const QJsonValue& requete : document.object().value(QStringLiteral("requetes")).toArray())
        copie.Requetes << requete.toString();
    for (const QJsonValue& ligne : document.object().value(QStringLiteral("lignes")).toArray())
        copie.Lettrage.Lignes.insert(ligne.toInt());
    for (const QJsonValue& compte : document.object().value(QStringLiteral("comptes")).toArray())
        copie.Lettrage.Comptes.insert(compte.toString());
    // A record of an older version has none: its lines are sent as they stand.
    const QJsonObject anciennes = document.object().value(QStringLiteral("anciennes")).toObject();
    for (auto it = anciennes.constBegin(); it != anciennes.constEnd(); ++it) {
        bool nombre = false;
        const int ligne = it.key().toInt(&nombre);
        if (!nombre || !it.value().isString())
            throw EGestion(QStringLiteral("Copie web différée illisible : lettre antérieure de la ligne « %1 » illisible").arg(it.key()));
        if (copie.Lettrage.Lignes.contains(ligne))
            copie.Lettrage.Anciennes.insert(ligne, it.value().toString());
    }
    for (const QJsonValue& recopie : document.object().value(QStringLiteral("recopies")).toArray())
        copie.Recopies.push_back({recopie.toObject().value(QStringLiteral("ecriture")).toInt(),
                                  recopie.toObject().value(QStringLiteral("tache")).toString(),
                                  recopie.toObject().value(QStringLiteral("balance")).toBool()});
    return copie;
}

QString EnvoyerCopieDiffereeWeb(const TCopieDiffereeWeb& Copie, const QString& Objet, const std::function<void()>& Suite)
{
    if (!DossierPublieSurWeb(false))
        return QString();
    TCopieEcritureWeb transaction;
    transaction.Ecrire([&] {
        TLettrageCopieWeb lettrage = Copie.Lettrage;
        // The portal changed some of the lettering's lines since their former letter was kept:
        // that lettering waits in a mark of its own, as the dossier's others are held
        // (EnvoyerLettragesEnAttente), for the integration's lettering synchronisation; the
        // rest is sent. Sent again after a failure, the part writes that mark once more.
        if (!LignesChangeesSurLePortail(lettrage).isEmpty()) {
            MarquerLettrageEnAttente(lettrage);
            lettrage.Vider();
        }
        // Read before the copy's transaction opens: the dossier's lettering as it stands.
        const QStringList requetes = Copie.Requetes + RequetesLettrageCopieWeb(lettrage);
        transaction.Ouvrir(Objet);
        for (const QString& requete : requetes)
            ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), requete);
        for (const TCopieDiffereeWeb::TRecopie& recopie : Copie.Recopies)
            Recopier(recopie);
        if (Suite)
            Suite();
    });
    return transaction.Terminer();
}
