/*
 * Groups the type 2 records of an interface file into accounting entries, computes one digest per
 * entry, and keeps for each dossier a text file of the digests already integrated with the number
 * of the import that did it. Constructing the object loads that file into two lists, runs and
 * entries. A digest then gives its import numbers, and the database tells which of those numbers
 * still hold movements, since the user may have deleted them. Saving a run prunes the lists by
 * that same test, rewrites the whole file and only then replaces the lists in memory.
 */
#include "U_EcrituresImportees.h"

#include "CodePage.h"
#include "ErreurSysteme.h"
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

#include <cerrno>

namespace {

constexpr qsizetype LongueurEmpreinte = std::tuple_size_v<TEmpreinteEcriture>;

// A record of the file: "IMPORT;<number>;<start>;<file>" for a run, "<number>;<digest>" for an
// entry it integrated.
const QByteArray PrefixeImport("IMPORT;");

// Judged by length alone: even with its CR LF, a block line such as "3" is only three bytes.
bool EstEnregistrement(QByteArrayView Ligne)
{
    return Ligne.size() > 3;
}

// The digest in hexadecimal and the line's end, written at once: a dossier's list is written
// whole at each import.
void AjouterHexadecimal(QByteArray& Texte, const TEmpreinteEcriture& Empreinte)
{
    static constexpr char chiffres[] = "0123456789abcdef";
    const qsizetype debut = Texte.size();
    Texte.resize(debut + 2 * qsizetype(Empreinte.size()) + 1);
    // Taken after the resize, which may move the buffer.
    char* fin = Texte.data() + debut;
    for (const char octet : Empreinte) {
        *fin++ = chiffres[(uchar(octet) >> 4) & 0xf];
        *fin++ = chiffres[uchar(octet) & 0xf];
    }
    *fin = '\n';
}

// Gives -1 for anything but a hexadecimal digit. Capitals are accepted although the file is
// written in small letters.
int ValeurHexadecimale(char Chiffre)
{
    if (Chiffre >= '0' && Chiffre <= '9') return Chiffre - '0';
    if (Chiffre >= 'a' && Chiffre <= 'f') return Chiffre - 'a' + 10;
    if (Chiffre >= 'A' && Chiffre <= 'F') return Chiffre - 'A' + 10;
    return -1;
}

// False unless Texte is a digest's hexadecimal digits and nothing else.
bool LireHexadecimal(QByteArrayView Texte, TEmpreinteEcriture& Empreinte)
{
    // Checked first, so that the pairs read below stay within the text.
    if (Texte.size() != 2 * qsizetype(Empreinte.size())) return false;
    for (std::size_t i = 0; i < Empreinte.size(); ++i) {
        const int fort = ValeurHexadecimale(Texte[2 * i]), faible = ValeurHexadecimale(Texte[2 * i + 1]);
        if (fort < 0 || faible < 0) return false;
        // The first digit is the high half: "af" gives 10 << 4 | 15, that is 175. A refusal
        // further on leaves the digest half filled, so it is used only when the result is true.
        Empreinte[i] = char(fort << 4 | faible);
    }
    return true;
}

// The numbers as a statement's list.
QString ListeNumeros(const QSet<qint32>& Numeros)
{
    // An empty set would give "IN ()", which is not valid SQL: callers return before building the
    // statement.
    QStringList textes;
    for (const qint32 numero : Numeros) textes << QString::number(numero);
    return textes.join(u',');
}

} // namespace

// The positions kept are indexes in Lignes, block lines counted, while the number of lines counts
// records only. With "1", A, A, "3", "1", B, "3", where A and B are different entries, the first
// runs from 1 to 2 with two lines and the second is at 5 with one.
std::vector<TEcritureInterface> EcrituresInterface(const QList<QByteArrayView>& Lignes)
{
    std::vector<TEcritureInterface> ecritures;
    TSha256 empreinte;
    QByteArray valeurs;
    qsizetype precedent = -1; // the last record of the entry being read
    const auto clore = [&] {
        if (precedent < 0) return;
        empreinte.Ajouter(valeurs);
        const QByteArray resultat = empreinte.Resultat();
        std::memcpy(ecritures.back().Empreinte.data(), resultat.constData(), LongueurEmpreinte);
        valeurs.resize(0); // keeps its memory for the next entry
    };
    for (qsizetype i = 0; i < Lignes.size(); ++i) {
        const QByteArrayView ligne = Lignes[i];
        // The block lines "1" and "3" around a group are no line of the user's file.
        if (!EstEnregistrement(ligne)) continue;
        // Each record is compared with the one just before it, block lines skipped. The entry
        // being read is closed before the new one is added, because closing writes the digest into
        // the last element.
        if (precedent < 0 || !MemeEcritureType2(Lignes[precedent], ligne)) {
            clore();
            ecritures.push_back({{}, ReferenceType2(ligne), i, i, 0});
        }
        ++ecritures.back().Lignes;
        ecritures.back().Derniere = i;
        AjouterValeursType2(valeurs, ligne);
        precedent = i;
    }
    // No record follows the last entry to close it; without this call its digest would stay unset.
    clore();
    return ecritures;
}

// Brings a reference of the interface file to the form Presence gives those of the database,
// trimmed and case-folded, so that Contient can compare them exactly.
QString ReferenceStockee(const TEcritureInterface& Ecriture)
{
    return TZUBExportFEC::TraiterCaracSpeciauxFEC(CodePage::DecoderOem(Ecriture.Piece).trimmed()).trimmed().toCaseFolded();
}

// A number found in the history is enough, whatever the reference; otherwise one of that import's
// lines must still carry the reference. An empty reference matches lines stored without one.
bool TEcrituresImportees::TPresence::Contient(qint32 Numero, const QString& Reference) const
{
    if (Historique.contains(Numero)) return true;
    const auto references = References.constFind(Numero);
    return references != References.cend() && references->contains(Reference);
}

// Slashes are replaced so that a code stays a plain file name of the folder: "A/B" gives
// "A_B.ECR".
QString TEcrituresImportees::Fichier(const QString& Repertoire, const QString& CodeDossier)
{
    QString nom = CodeDossier + QStringLiteral(".ECR");
    nom.replace(u'/', u'_').replace(u'\\', u'_');
    return QDir(Repertoire).filePath(nom);
}

// A dossier without a file starts with empty lists. A file that exists but cannot be read raises
// an error instead, since Enregistrer would otherwise rewrite it from an incomplete list.
TEcrituresImportees::TEcrituresImportees(const QString& Repertoire, const QString& CodeDossier)
    : FFichier(Fichier(Repertoire, CodeDossier))
{
    QFile fichier(FFichier);
    if (!fichier.exists()) return;
    errno = 0;
    if (!fichier.open(QIODevice::ReadOnly))
        throw EInOutError(
            QStringLiteral("Impossible de lire les écritures importées \"%1\" : %2").arg(FFichier, CauseErreurSysteme(ErreurSystemeOuES())));
    errno = 0;
    const QByteArray contenu = fichier.readAll();
    if (fichier.error() != QFileDevice::NoError)
        throw EInOutError(
            QStringLiteral("Impossible de lire les écritures importées \"%1\" : %2").arg(FFichier, CauseErreurSysteme(ErreurSystemeOuES())));
    // Read at every import of the dossier, however many entries it holds: its lines are viewed,
    // not copied.
    const QByteArrayView texte(contenu);
    for (qsizetype debut = 0; debut < texte.size();) {
        qsizetype fin = texte.indexOf('\n', debut);
        // The last line may lack its line end.
        if (fin < 0) fin = texte.size();
        QByteArrayView ligne = texte.sliced(debut, fin - debut);
        if (ligne.endsWith('\r')) ligne.chop(1);
        // Moved on before the tests, since several of them go straight to the next line.
        debut = fin + 1;
        if (ligne.startsWith(PrefixeImport)) {
            LireImport(ligne.sliced(PrefixeImport.size()));
            continue;
        }
        const qsizetype separateur = ligne.indexOf(';');
        if (separateur <= 0) continue;
        bool ok = false;
        const qint32 numero = ligne.first(separateur).toInt(&ok);
        TEmpreinteEcriture empreinte;
        if (ok && LireHexadecimal(ligne.sliced(separateur + 1), empreinte)) FEcritures.emplace_back(empreinte, numero);
    }
}

void TEcrituresImportees::LireImport(QByteArrayView Champs)
{
    // "<number>;<start>;<file>": the file's path may hold ";".
    const qsizetype fin1 = Champs.indexOf(';');
    // Only the first two ";" separate: "12;<start>;a;b.txt" gives the file "a;b.txt".
    const qsizetype fin2 = fin1 < 0 ? -1 : Champs.indexOf(';', fin1 + 1);
    if (fin2 < 0) return;
    TImportEnregistre import;
    import.Numero = Champs.first(fin1).toInt();
    import.Debut = QDateTime::fromString(QString::fromLatin1(Champs.sliced(fin1 + 1, fin2 - fin1 - 1)), Qt::ISODate);
    import.Fichier = QString::fromUtf8(Champs.sliced(fin2 + 1));
    FImports.insert(import.Numero, import);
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
    // A null reference is kept as an empty one, so that an entry without a reference can still be
    // found.
    for (references->First(); !references->Eof(); references->Next())
        presence.References[references->Fields(0).AsInteger()].insert(
            references->Fields(1).IsNull() ? QString() : references->Fields(1).AsString().trimmed().toCaseFolded());
    return presence;
}

// The index by digest is built at the first call and serves until Enregistrer changes the entries.
// Several numbers come back when several runs integrated the same entry, and one number comes back
// twice if its run held the entry twice.
QList<qint32> TEcrituresImportees::Numeros(const TEmpreinteEcriture& Empreinte) const
{
    if (!FParEmpreinteFait) {
        FParEmpreinte.reserve(FEcritures.size());
        for (const auto& [empreinte, numero] : FEcritures) FParEmpreinte.emplace(empreinte, numero);
        FParEmpreinteFait = true;
    }
    QList<qint32> numeros;
    const auto [debut, fin] = FParEmpreinte.equal_range(Empreinte);
    for (auto i = debut; i != fin; ++i) numeros << i->second;
    return numeros;
}

// An import counts as present as soon as either table holds a movement with its number.
QSet<qint32> TEcrituresImportees::ImportsPresents(TZUBDataBase& Base, const QSet<qint32>& Numeros)
{
    QSet<qint32> presents;
    if (Numeros.isEmpty()) return presents;
    const QString liste = ListeNumeros(Numeros);
    for (const QString& requete : {QStringLiteral("SELECT DISTINCT HE_IMPORT FROM HISTO_ECRITURE WHERE HE_IMPORT IN (%1)"),
                                   QStringLiteral("SELECT DISTINCT ECR_IMPORT FROM ECRITURE WHERE ECR_IMPORT IN (%1)")}) {
        auto lus = ZUBBdd::CreerRequete(Base, requete.arg(liste), true);
        for (lus->First(); !lus->Eof(); lus->Next()) presents.insert(lus->Fields(0).AsInteger());
    }
    return presents;
}

// Keeps the earlier runs still present in the database and replaces whatever was recorded under
// this run's number. If runs 3 and 5 are recorded, the movements of 3 have been deleted and 7 is
// being saved, the file ends up with 5 and 7.
void TEcrituresImportees::Enregistrer(TZUBDataBase& Base, const TImportEnregistre& Import, const std::vector<TEmpreinteEcriture>& Empreintes)
{
    QSet<qint32> anciens;
    for (auto i = FImports.cbegin(); i != FImports.cend(); ++i)
        if (i.key() != Import.Numero) anciens.insert(i.key());
    const QSet<qint32> presents = ImportsPresents(Base, anciens);
    QHash<qint32, TImportEnregistre> imports;
    for (const qint32 numero : presents) imports.insert(numero, FImports.value(numero));
    // A run that integrated nothing is not listed, and entries recorded earlier under its number
    // go too.
    if (!Empreintes.empty()) imports.insert(Import.Numero, Import);
    std::vector<std::pair<TEmpreinteEcriture, qint32>> ecritures;
    ecritures.reserve(FEcritures.size() + Empreintes.size());
    for (const auto& [empreinte, numero] : FEcritures)
        if (numero != Import.Numero && imports.contains(numero)) ecritures.emplace_back(empreinte, numero);
    for (const TEmpreinteEcriture& empreinte : Empreintes) ecritures.emplace_back(empreinte, Import.Numero);
    QByteArray texte;
    texte.reserve(qsizetype(ecritures.size()) * 45 + 256);
    for (const TImportEnregistre& import : std::as_const(imports))
        texte += PrefixeImport + QByteArray::number(import.Numero) + ';' + import.Debut.toString(Qt::ISODate).toLatin1() + ';'
                 + import.Fichier.toUtf8() + '\n';
    // The entries come by run: each run's number is written out once.
    QByteArray numeroTexte;
    qint32 numeroEcrit = 0;
    for (const auto& [empreinte, numero] : ecritures) {
        // The test for an empty text covers the first entry, whose number could equal the initial
        // 0.
        if (numeroTexte.isEmpty() || numero != numeroEcrit) {
            numeroTexte = QByteArray::number(numero) + ';';
            numeroEcrit = numero;
        }
        texte += numeroTexte;
        AjouterHexadecimal(texte, empreinte);
    }
    // With no entry before or after, the file is left as it is, or not created.
    if (ecritures.empty() && FEcritures.empty()) return;
    QDir().mkpath(QFileInfo(FFichier).path());
    EcrireFichierEntier(FFichier, texte);
    // Replaced only once the file is written: if the writing throws, memory still matches what was
    // loaded. The index is dropped with the old entries, and Numeros builds it again.
    FImports = std::move(imports);
    FEcritures = std::move(ecritures);
    FParEmpreinte.clear();
    FParEmpreinteFait = false;
}
