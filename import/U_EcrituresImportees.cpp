#include "U_EcrituresImportees.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "FichierEntier.h"
#include "Sha256Api.h"
#include "U_LigneMultiDossier.h"
#include "U_ZUBBdd.h"
#include "U_ZUBImportExport.h"
#include "U_ZUBQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

constexpr qsizetype LongueurEmpreinte = 16;

// A record of the file: "IMPORT;<number>;<start>;<file>" for a run, "<number>;<digest>" for an
// entry it integrated.
const QByteArray PrefixeImport("IMPORT;");

bool EstEnregistrement(const QByteArray& Ligne)
{
    return Ligne.size() > 3;
}

QString ReferenceStockee(QByteArrayView Enregistrement)
{
    return TZUBExportFEC::TraiterCaracSpeciauxFEC(CodePage::DecoderOem(ReferenceType2(Enregistrement)).trimmed())
        .trimmed()
        .toCaseFolded();
}

// The numbers as a statement's list.
QString ListeNumeros(const QSet<qint32>& Numeros)
{
    QStringList textes;
    for (const qint32 numero : Numeros) textes << QString::number(numero);
    return textes.join(u',');
}

} // namespace

std::vector<TEcritureInterface> EcrituresInterface(const QList<QByteArray>& Lignes)
{
    std::vector<TEcritureInterface> ecritures;
    TSha256 empreinte;
    QByteArray valeurs;
    qsizetype precedent = -1; // the last record of the entry being read
    const auto clore = [&] {
        if (precedent < 0) return;
        empreinte.Ajouter(valeurs);
        ecritures.back().Empreinte = empreinte.Resultat().left(LongueurEmpreinte);
        valeurs.clear();
    };
    for (qsizetype i = 0; i < Lignes.size(); ++i) {
        const QByteArray& ligne = Lignes[i];
        // The block lines "1" and "3" around a group are no line of the user's file.
        if (!EstEnregistrement(ligne)) continue;
        if (precedent < 0 || !MemeEcritureType2(Lignes[precedent], ligne)) {
            clore();
            ecritures.push_back({QByteArray(), ReferenceStockee(ligne), i, i, 0});
        }
        ++ecritures.back().Lignes;
        ecritures.back().Derniere = i;
        AjouterValeursType2(valeurs, ligne);
        precedent = i;
    }
    clore();
    return ecritures;
}

bool TEcrituresImportees::TPresence::Contient(qint32 Numero, const QString& Reference) const
{
    if (Historique.contains(Numero)) return true;
    const auto references = References.constFind(Numero);
    return references != References.cend() && references->contains(Reference);
}

QString TEcrituresImportees::Fichier(const QString& Repertoire, const QString& CodeDossier)
{
    QString nom = CodeDossier + QStringLiteral(".ECR");
    nom.replace(u'/', u'_').replace(u'\\', u'_');
    return QDir(Repertoire).filePath(nom);
}

TEcrituresImportees::TEcrituresImportees(const QString& Repertoire, const QString& CodeDossier)
    : FFichier(Fichier(Repertoire, CodeDossier))
{
    QFile fichier(FFichier);
    if (!fichier.exists()) return;
    if (!fichier.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Impossible de lire les écritures importées \"%1\" : %2").arg(FFichier, fichier.errorString()));
    const QByteArray contenu = fichier.readAll();
    if (fichier.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Impossible de lire les écritures importées \"%1\" : %2").arg(FFichier, fichier.errorString()));
    for (const QByteArray& ligne : contenu.split('\n')) {
        if (ligne.startsWith(PrefixeImport)) {
            const QList<QByteArray> champs = ligne.mid(PrefixeImport.size()).split(';');
            if (champs.size() < 3) continue;
            TImportEnregistre import;
            import.Numero = champs[0].toInt();
            import.Debut = QDateTime::fromString(QString::fromLatin1(champs[1]), Qt::ISODate);
            // The file's path may hold ";".
            import.Fichier = QString::fromUtf8(ligne.mid(PrefixeImport.size() + champs[0].size() + champs[1].size() + 2));
            FImports.insert(import.Numero, import);
            continue;
        }
        const qsizetype separateur = ligne.indexOf(';');
        if (separateur <= 0) continue;
        const QByteArray empreinte = QByteArray::fromHex(ligne.mid(separateur + 1));
        bool ok = false;
        const qint32 numero = ligne.left(separateur).toInt(&ok);
        if (!ok || empreinte.size() != LongueurEmpreinte) continue;
        FEcritures.emplace_back(empreinte, numero);
        FParEmpreinte.insert(empreinte, numero);
    }
}

TEcrituresImportees::TPresence TEcrituresImportees::Presence(TZUBDataBase& Base, const QSet<qint32>& Numeros) const
{
    TPresence presence;
    if (Numeros.isEmpty()) return presence;
    const QString liste = ListeNumeros(Numeros);
    auto histo = ZUBBdd::CreerRequete(
        Base, QStringLiteral("SELECT DISTINCT HE_IMPORT FROM HISTO_ECRITURE WHERE HE_IMPORT IN (%1)").arg(liste), true);
    for (histo->First(); !histo->Eof(); histo->Next()) presence.Historique.insert(histo->Fields(0).AsInteger());
    auto references = ZUBBdd::CreerRequete(Base,
                                       QStringLiteral("SELECT DISTINCT E.ECR_IMPORT, L.LE_PIECE FROM ECRITURE E INNER JOIN "
                                                      "LIGNE_ECRITURE L ON L.ECR_CODE = E.ECR_CODE WHERE E.ECR_IMPORT IN (%1)")
                                           .arg(liste),
                                       true);
    for (references->First(); !references->Eof(); references->Next())
        presence.References[references->Fields(0).AsInteger()].insert(
            references->Fields(1).IsNull() ? QString() : references->Fields(1).AsString().trimmed().toCaseFolded());
    return presence;
}

void TEcrituresImportees::Enregistrer(TZUBDataBase& Base, const TImportEnregistre& Import, const QList<QByteArray>& Empreintes)
{
    QSet<qint32> anciens;
    for (auto i = FImports.cbegin(); i != FImports.cend(); ++i)
        if (i.key() != Import.Numero) anciens.insert(i.key());
    const TPresence presence = Presence(Base, anciens);
    QHash<qint32, TImportEnregistre> imports;
    for (const qint32 numero : anciens)
        if (presence.Present(numero)) imports.insert(numero, FImports.value(numero));
    if (!Empreintes.isEmpty()) imports.insert(Import.Numero, Import);
    std::vector<std::pair<QByteArray, qint32>> ecritures;
    for (const auto& [empreinte, numero] : FEcritures)
        if (numero != Import.Numero && imports.contains(numero)) ecritures.emplace_back(empreinte, numero);
    for (const QByteArray& empreinte : Empreintes) ecritures.emplace_back(empreinte, Import.Numero);
    QByteArray texte;
    texte.reserve(qsizetype(ecritures.size()) * 45 + 256);
    for (const TImportEnregistre& import : std::as_const(imports))
        texte += PrefixeImport + QByteArray::number(import.Numero) + ';' + import.Debut.toString(Qt::ISODate).toLatin1() + ';'
                 + import.Fichier.toUtf8() + '\n';
    for (const auto& [empreinte, numero] : ecritures) texte += QByteArray::number(numero) + ';' + empreinte.toHex() + '\n';
    if (ecritures.empty() && FEcritures.empty()) return;
    QDir().mkpath(QFileInfo(FFichier).path());
    EcrireFichierEntier(FFichier, texte);
    FImports = std::move(imports);
    FEcritures = std::move(ecritures);
    FParEmpreinte.clear();
    for (const auto& [empreinte, numero] : FEcritures) FParEmpreinte.insert(empreinte, numero);
}
