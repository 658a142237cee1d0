/*
 * Reads the version information of a local file, from the version resource of a PE image or else
 * from the numbers that end a shared library's name. LireInfosVersionFichier tries LirePE first
 * and LireBibliotheque next. On the PE path TOctets holds the whole content, TImagePE follows the
 * headers, the section table and the resource directories to the version resource, and
 * LireRessource walks its nested blocks to fill Infos. A structure that does not hold together
 * ends the search without an exception.
 */
#include "U_InfosVersionFichier.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

// Larger files are not searched for a version resource.
constexpr qint64 TailleMaxPE = 256LL * 1024 * 1024;

// Little-endian reads that answer nothing outside the bytes.
class TOctets {
public:
    explicit TOctets(QByteArray Octets) : FOctets(std::move(Octets)) {}
    qint64 Taille() const { return FOctets.size(); }
    // Reads from the last byte, the most significant, down to the first: the bytes 4D 5A give
    // 0x5A4D. Nothing is answered when part of the value lies outside the data, so callers test
    // the result before using it.
    std::optional<quint32> Lire(qint64 Position, int Largeur) const
    {
        if (Position < 0 || Largeur <= 0 || Position + Largeur > FOctets.size())
            return std::nullopt;
        quint32 valeur = 0;
        for (int i = Largeur - 1; i >= 0; --i)
            valeur = (valeur << 8) | static_cast<quint8>(FOctets[Position + i]);
        return valeur;
    }
    std::optional<quint32> U16(qint64 Position) const { return Lire(Position, 2); }
    std::optional<quint32> U32(qint64 Position) const { return Lire(Position, 4); }
    bool Commence(qint64 Position, QByteArrayView Motif) const
    {
        return Position >= 0 && Position + Motif.size() <= FOctets.size()
               && QByteArrayView(FOctets).sliced(Position, Motif.size()) == Motif;
    }
    // UTF-16 text of at most Unites units from Position, up to its terminating 0.
    QString Texte(qint64 Position, qint64 Unites) const
    {
        QString texte;
        for (qint64 i = 0; i < Unites; ++i) {
            const std::optional<quint32> c = U16(Position + 2 * i);
            if (!c || *c == 0)
                break;
            texte += QChar(static_cast<char16_t>(*c));
        }
        return texte;
    }

private:
    QByteArray FOctets;
};

// Rounds up to a multiple of 4: 38 gives 40, and 40 stays 40.
qint64 Aligner4(qint64 Position)
{
    return (Position + 3) & ~qint64(3);
}

// The file offset of a relative virtual address, through the section table.
class TImagePE {
public:
    explicit TImagePE(const TOctets& Octets) : FOctets(Octets) {}

    // The bytes of the version resource: offset and size; nothing when there is none.
    std::optional<std::pair<qint64, qint64>> RessourceVersion();

private:
    std::optional<qint64> Decalage(quint32 Rva) const;
    std::optional<qint64> PremiereEntree(qint64 Repertoire, std::optional<quint32> Identifiant) const;

    // Only a reference: the TOctets given to the constructor must outlive this object.
    const TOctets& FOctets;
    // Set by RessourceVersion, sections first, since Decalage needs them to find FBaseRessources,
    // from which PremiereEntree then counts.
    qint64 FSections = 0;
    quint32 FNbSections = 0;
    qint64 FBaseRessources = 0;
};

std::optional<qint64> TImagePE::Decalage(quint32 Rva) const
{
    for (quint32 i = 0; i < FNbSections; ++i) {
        const qint64 s = FSections + 40LL * i;
        const auto taille = FOctets.U32(s + 8), adresse = FOctets.U32(s + 12), brut = FOctets.U32(s + 16),
                   position = FOctets.U32(s + 20);
        if (!taille || !adresse || !brut || !position)
            return std::nullopt;
        // Subtracting after the first test avoids a wrap of the unsigned values. With a section at
        // address 0x3000 stored at 0x1200 in the file, the address 0x3050 gives 0x1250.
        if (Rva >= *adresse && Rva - *adresse < std::max(*taille, *brut))
            return qint64(*position) + (Rva - *adresse);
    }
    return std::nullopt;
}

// The entry of a resource directory with that identifier (the first entry without one): the
// offset of what it points to, a subdirectory marked by a negative value.
std::optional<qint64> TImagePE::PremiereEntree(qint64 Repertoire, std::optional<quint32> Identifiant) const
{
    const auto nommees = FOctets.U16(Repertoire + 12), numerotees = FOctets.U16(Repertoire + 14);
    if (!nommees || !numerotees)
        return std::nullopt;
    // Entries of 8 bytes follow the 16-byte header, named ones first, then numbered ones.
    for (quint32 i = 0; i < *nommees + *numerotees; ++i) {
        const auto nom = FOctets.U32(Repertoire + 16 + 8LL * i), cible = FOctets.U32(Repertoire + 20 + 8LL * i);
        if (!nom || !cible)
            return std::nullopt;
        if (Identifiant && *nom != *Identifiant)
            continue;
        // The low 31 bits are an offset from the start of the resources; the high bit is the
        // subdirectory flag.
        const qint64 position = FBaseRessources + (*cible & 0x7FFFFFFF);
        return (*cible & 0x80000000) ? -position : position;
    }
    return std::nullopt;
}

std::optional<std::pair<qint64, qint64>> TImagePE::RessourceVersion()
{
    // The 4 bytes at 0x3C give the position of the PE signature; the COFF header follows it, then
    // the optional header.
    const auto pe = FOctets.U32(0x3C);
    if (!FOctets.Commence(0, "MZ") || !pe || !FOctets.Commence(*pe, QByteArrayView("PE\0\0", 4)))
        return std::nullopt;
    const qint64 coff = qint64(*pe) + 4;
    const auto nbSections = FOctets.U16(coff + 2), tailleOptionnel = FOctets.U16(coff + 16), magique = FOctets.U16(coff + 20);
    if (!nbSections || !tailleOptionnel || !magique || (*magique != 0x10B && *magique != 0x20B))
        return std::nullopt;
    const qint64 optionnel = coff + 20;
    // The directories begin at 96 in a PE32 optional header (0x10B) and at 112 in a PE32+ one
    // (0x20B). Their number is in the 4 bytes before them, and the third, 16 bytes further, is
    // that of the resources.
    const qint64 repertoires = optionnel + (*magique == 0x10B ? 96 : 112);
    const auto nbRepertoires = FOctets.U32(repertoires - 4), rvaRessources = FOctets.U32(repertoires + 16);
    if (!nbRepertoires || *nbRepertoires < 3 || !rvaRessources || *rvaRessources == 0)
        return std::nullopt;
    FSections = optionnel + *tailleOptionnel;
    // The limit bounds the loop of Decalage whatever number the header holds.
    FNbSections = std::min<quint32>(*nbSections, 96);
    const std::optional<qint64> base = Decalage(*rvaRessources);
    if (!base)
        return std::nullopt;
    FBaseRessources = *base;
    // Type 16 (version), then its first name and its first language.
    const std::optional<qint64> type = PremiereEntree(FBaseRessources, 16u);
    // The first two levels must lead to a subdirectory, a negative position, and the language
    // level to a data entry.
    if (!type || *type >= 0)
        return std::nullopt;
    const std::optional<qint64> nom = PremiereEntree(-*type, std::nullopt);
    if (!nom || *nom >= 0)
        return std::nullopt;
    const std::optional<qint64> langue = PremiereEntree(-*nom, std::nullopt);
    if (!langue || *langue < 0)
        return std::nullopt;
    // The data entry holds a relative virtual address, unlike the directory entries, so it goes
    // through the section table again.
    const auto rva = FOctets.U32(*langue), taille = FOctets.U32(*langue + 4);
    const std::optional<qint64> debut = rva ? Decalage(*rva) : std::nullopt;
    if (!debut || !taille || *debut + *taille > FOctets.Taille())
        return std::nullopt;
    return std::make_pair(*debut, qint64(*taille));
}

// One block of the version resource: its key, its value and its children.
struct TBloc {
    QString Cle;
    qint64 Valeur = 0;
    qint64 LongueurValeur = 0; // in bytes
    qint64 Enfants = 0;
    qint64 Fin = 0;
};

std::optional<TBloc> LireBloc(const TOctets& Octets, qint64 Position, qint64 Limite)
{
    const auto longueur = Octets.U16(Position), longueurValeur = Octets.U16(Position + 2), type = Octets.U16(Position + 4);
    // A length below the 6 bytes of the header is refused; a length of 0 would make
    // PourChaqueEnfant read the same block for ever.
    if (!longueur || !longueurValeur || !type || *longueur < 6 || Position + *longueur > Limite)
        return std::nullopt;
    TBloc bloc;
    bloc.Fin = Position + *longueur;
    bloc.Cle = Octets.Texte(Position + 6, (bloc.Fin - Position - 6) / 2);
    // The key ends with a 0, then padding to a multiple of 4: for a block at position 0,
    // "VS_VERSION_INFO", 15 characters, ends at 6 + 32 = 38 and the value starts at 40.
    bloc.Valeur = Aligner4(Position + 6 + 2 * (bloc.Cle.size() + 1));
    // Text blocks (type 1) count their value in UTF-16 units, the others in bytes.
    bloc.LongueurValeur = *type == 1 ? 2LL * *longueurValeur : *longueurValeur;
    bloc.Enfants = Aligner4(bloc.Valeur + bloc.LongueurValeur);
    if (bloc.Valeur > bloc.Fin)
        return std::nullopt;
    bloc.LongueurValeur = std::min(bloc.LongueurValeur, bloc.Fin - bloc.Valeur);
    return bloc;
}

// Calls Action on each child block of Parent.
template <class Action>
void PourChaqueEnfant(const TOctets& Octets, const TBloc& Parent, Action action)
{
    // An unreadable child ends the walk, and the ones after it are left out.
    for (qint64 position = Parent.Enfants; position + 6 <= Parent.Fin;) {
        const std::optional<TBloc> enfant = LireBloc(Octets, position, Parent.Fin);
        if (!enfant)
            return;
        action(*enfant);
        position = Aligner4(enfant->Fin);
    }
}

void LireRessource(const TOctets& Octets, qint64 Debut, qint64 Taille, TInfosVersionFichier& Infos)
{
    const std::optional<TBloc> racine = LireBloc(Octets, Debut, Debut + Taille);
    if (!racine || racine->Cle != u"VS_VERSION_INFO")
        return;
    // The fixed part has 52 bytes and starts with this signature. LireBloc has already limited the
    // value to the block, so the reads at 8 and 12 cannot come back empty.
    if (racine->LongueurValeur >= 52 && Octets.U32(racine->Valeur) == 0xFEEF04BDu) {
        const quint32 ms = *Octets.U32(racine->Valeur + 8), ls = *Octets.U32(racine->Valeur + 12);
        Infos.Fixe = {static_cast<std::uint16_t>(ms >> 16), static_cast<std::uint16_t>(ms & 0xFFFF),
                      static_cast<std::uint16_t>(ls >> 16), static_cast<std::uint16_t>(ls & 0xFFFF)};
        Infos.VersionFixe = true;
    }
    QString traduction;
    // The tables are kept until the end because VarFileInfo, which says which one to read, may
    // come after StringFileInfo.
    QList<std::pair<QString, TBloc>> tables;
    PourChaqueEnfant(Octets, *racine, [&](const TBloc& enfant) {
        if (enfant.Cle == u"StringFileInfo")
            PourChaqueEnfant(Octets, enfant, [&](const TBloc& table) { tables.append({table.Cle, table}); });
        else if (enfant.Cle == u"VarFileInfo")
            PourChaqueEnfant(Octets, enfant, [&](const TBloc& var) {
                // Language 0x0409 with code page 0x04B0 gives "040904b0", the form of the table
                // keys; the comparison below ignores case.
                const auto langue = Octets.U16(var.Valeur), page = Octets.U16(var.Valeur + 2);
                if (var.Cle == u"Translation" && traduction.isEmpty() && var.LongueurValeur >= 4 && langue && page)
                    traduction = QStringLiteral("%1%2").arg(*langue, 4, 16, QLatin1Char('0')).arg(*page, 4, 16, QLatin1Char('0'));
            });
    });
    // The strings of the first translation's table.
    for (const auto& [cle, table] : tables) {
        if (traduction.isEmpty() || cle.compare(traduction, Qt::CaseInsensitive) != 0)
            continue;
        PourChaqueEnfant(Octets, table, [&](const TBloc& chaine) {
            Infos.Chaines.append({chaine.Cle, Octets.Texte(chaine.Valeur, chaine.LongueurValeur / 2)});
        });
        break;
    }
}

bool LirePE(const QString& Chemin, TInfosVersionFichier& Infos)
{
    QFile fichier(Chemin);
    // peek leaves the two bytes in place, so readAll still starts at "MZ".
    if (fichier.size() > TailleMaxPE || !fichier.open(QIODevice::ReadOnly) || fichier.peek(2) != "MZ")
        return false;
    const TOctets octets(fichier.readAll());
    const std::optional<std::pair<qint64, qint64>> ressource = TImagePE(octets).RessourceVersion();
    if (!ressource)
        return false;
    LireRessource(octets, ressource->first, ressource->second, Infos);
    return Infos.VersionFixe || !Infos.Chaines.isEmpty();
}

// "libx.so.1.2.3": the numbers after ".so.", at most four of 16 bits.
bool LireBibliotheque(const QString& Chemin, TInfosVersionFichier& Infos)
{
    static const QRegularExpression forme(QStringLiteral("\\.so\\.(\\d{1,5})(?:\\.(\\d{1,5}))?(?:\\.(\\d{1,5}))?(?:\\.(\\d{1,5}))?$"));
    // Resolves symbolic links first: libx.so.1 pointing to libx.so.1.2.3 gives the full number.
    const QString nom = QFileInfo(QFileInfo(Chemin).canonicalFilePath()).fileName();
    const QRegularExpressionMatch m = forme.match(nom);
    if (!m.hasMatch())
        return false;
    std::uint16_t parties[4] = {};
    QStringList texte;
    for (int i = 0; i < 4 && m.hasCaptured(i + 1); ++i) {
        const uint nombre = m.captured(i + 1).toUInt();
        // Five digits can exceed 16 bits (65535). Infos is still untouched here, so a refusal
        // leaves it empty.
        if (nombre > 0xFFFF)
            return false;
        parties[i] = static_cast<std::uint16_t>(nombre);
        texte << m.captured(i + 1);
    }
    Infos.Fixe = {parties[0], parties[1], parties[2], parties[3]};
    Infos.VersionFixe = true;
    Infos.Chaines = {{QStringLiteral("FileVersion"), texte.join(u'.')},
                     {QStringLiteral("OriginalFileName"), nom},
                     {QStringLiteral("ProductVersion"), texte.join(u'.')}};
    return true;
}

} // namespace

// Infos is cleared before each attempt, so nothing from the caller remains, and false comes back
// with Infos at its defaults.
bool LireInfosVersionFichier(const QString& CheminLocal, TInfosVersionFichier& Infos)
{
    Infos = TInfosVersionFichier();
    if (CheminLocal.isEmpty() || !QFileInfo(CheminLocal).isFile())
        return false;
    if (LirePE(CheminLocal, Infos))
        return true;
    Infos = TInfosVersionFichier();
    return LireBibliotheque(CheminLocal, Infos);
}
