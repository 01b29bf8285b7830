#include "DecodificadorFoto.h"
#include "LeitorFoto.h"

#include <cstring>
#include <vector>

namespace
{
    /** The bytes of a GIF, read forwards; every read checks what is left. */
    struct Cursor
    {
        const juce::uint8* d;
        size_t n, pos = 0;

        bool resta (size_t k) const noexcept { return k <= n - pos; }
        int byte() noexcept { return resta (1) ? d[pos++] : -1; }
        int le16 (size_t em) const noexcept { return d[pos + em] | (d[pos + em + 1] << 8); }
    };

    /** Reads a colour table of numero entries into paleta; false when the data ends first. */
    bool lerPaleta (Cursor& c, juce::PixelARGB* paleta, int numero)
    {
        if (! c.resta (3u * (size_t) numero))
            return false;

        for (int i = 0; i < numero; ++i, c.pos += 3)
        {
            paleta[i].setARGB (0xff, c.d[c.pos], c.d[c.pos + 1], c.d[c.pos + 2]);
            paleta[i].premultiply();
        }

        return true;
    }

    /** Skips sub-blocks up to and with the empty one; false when the data ends first. */
    bool pularSubblocos (Cursor& c)
    {
        for (;;)
        {
            const auto tamanho = c.byte();

            if (tamanho < 0 || ! c.resta ((size_t) tamanho))
                return false;

            if (tamanho == 0)
                return true;

            c.pos += (size_t) tamanho;
        }
    }

    /** The LZW codes of an image, read low bits first across its sub-blocks,
        which are joined first. A code whose bits are not all there ends them. */
    struct Codigos
    {
        std::vector<juce::uint8> bytes;
        size_t bit = 0;

        explicit Codigos (Cursor& c)
        {
            for (;;)
            {
                const auto tamanho = c.byte();

                if (tamanho <= 0)
                    return;

                const auto k = juce::jmin ((size_t) tamanho, c.n - c.pos);
                bytes.insert (bytes.end(), c.d + c.pos, c.d + c.pos + k);
                c.pos += k;
            }
        }

        int ler (int largura) noexcept
        {
            if (bit + (size_t) largura > bytes.size() * 8)
                return -1;

            int codigo = 0;

            for (int j = 0; j < largura; ++j, ++bit)
                codigo |= ((bytes[bit >> 3] >> (bit & 7)) & 1) << j;

            return codigo;
        }
    };

    /** Where the next pixel goes, in the framework's order (interlaced rows in
        their four passes). */
    struct Posicao
    {
        int largura, altura;
        bool entrelacado;
        int x = 0, y = 0, passoY = 8, passagem = 0;

        /** Moves on one pixel; false when the image is full. */
        bool avancar() noexcept
        {
            if (++x < largura)
                return true;

            x = 0;

            if (! entrelacado)
                return ++y < altura;

            y += passoY;

            while (y >= altura)
            {
                switch (++passagem)
                {
                    case 1:  y = 4; passoY = 8; break;
                    case 2:  y = 2; passoY = 4; break;
                    case 3:  y = 1; passoY = 2; break;
                    default: return false;
                }
            }

            return true;
        }
    };

    /** Decodes the image data into pixels; false when its codes are impossible
        (a code size past 8 bits of colour, a code naming an entry not made
        yet). Data that ends before the image is full leaves the rest as it is. */
    bool decodificarLzw (Cursor& c, const juce::PixelARGB* paleta, Posicao posicao, const juce::Image::BitmapData& pixels)
    {
        const auto tamanhoMinimo = c.byte();

        if (tamanhoMinimo < 1 || tamanhoMinimo > 8)
            return false;

        constexpr int maximoCodigos = 1 << 12;
        const int limpar = 1 << tamanhoMinimo, fim = limpar + 1;

        // Each entry is an earlier entry (always of a lower code) and one more
        // pixel: following prefixes always ends, at a code below limpar.
        juce::uint16 prefixo[maximoCodigos];
        juce::uint8 sufixo[maximoCodigos];
        juce::uint8 pilha[maximoCodigos + 1];

        for (int i = 0; i < limpar; ++i)
        {
            prefixo[i] = 0;
            sufixo[i] = (juce::uint8) i;
        }

        Codigos codigos (c);
        const bool comAlfa = pixels.pixelFormat == juce::Image::ARGB;
        int largura = tamanhoMinimo + 1, proximo = limpar + 2, anterior = -1, primeiro = 0;

        auto escrever = [&] (int indice)
        {
            auto* p = pixels.getPixelPointer (posicao.x, posicao.y);

            if (comAlfa)
                reinterpret_cast<juce::PixelARGB*> (p)->set (paleta[indice]);
            else
                reinterpret_cast<juce::PixelRGB*> (p)->set (paleta[indice]);

            return posicao.avancar();
        };

        for (;;)
        {
            auto codigo = codigos.ler (largura);

            if (codigo < 0 || codigo == fim)
                return true;

            if (codigo == limpar)
            {
                largura = tamanhoMinimo + 1;
                proximo = limpar + 2;
                anterior = -1;
                continue;
            }

            if (anterior < 0)
            {
                // The first code after a clear is a single pixel.
                if (codigo >= limpar)
                    return false;

                anterior = primeiro = codigo;

                if (! escrever (codigo))
                    return true;

                continue;
            }

            if (codigo > proximo)
                return false;

            const auto lido = codigo;
            int topo = 0;

            if (codigo == proximo)
            {
                pilha[topo++] = (juce::uint8) primeiro;
                codigo = anterior;
            }

            while (codigo >= limpar)
            {
                pilha[topo++] = sufixo[codigo];
                codigo = prefixo[codigo];
            }

            primeiro = sufixo[codigo];
            pilha[topo++] = (juce::uint8) primeiro;

            if (proximo < maximoCodigos)
            {
                prefixo[proximo] = (juce::uint16) anterior;
                sufixo[proximo] = (juce::uint8) primeiro;

                if (++proximo >= (1 << largura) && largura < 12)
                    ++largura;
            }

            anterior = lido;

            while (topo > 0)
                if (! escrever (pilha[--topo]))
                    return true;
        }
    }
}

juce::Image DecodificadorFoto::gif (const void* dados, size_t tamanho)
{
    Cursor c { static_cast<const juce::uint8*> (dados), tamanho };

    if (! c.resta (13) || (std::memcmp (c.d, "GIF87a", 6) != 0 && std::memcmp (c.d, "GIF89a", 6) != 0)
        || c.le16 (6) == 0 || c.le16 (8) == 0)
        return {};

    const int opcoesTela = c.d[10];
    c.pos = 13;

    // Indices past the colour tables given are black, not whatever memory holds.
    juce::PixelARGB paleta[256];

    for (auto& cor : paleta)
        cor.setARGB (0xff, 0, 0, 0);

    if ((opcoesTela & 0x80) != 0 && ! lerPaleta (c, paleta, 2 << (opcoesTela & 7)))
        return {};

    int transparente = -1;

    for (;;)
    {
        const auto bloco = c.byte();

        if (bloco == 0x21)
        {
            const auto tipo = c.byte();

            if (tipo < 0)
                return {};

            // A graphic control extension: its flags, delay and transparent index.
            if (tipo == 0xf9 && c.resta (1) && c.d[c.pos] >= 4 && c.resta (5u))
                if ((c.d[c.pos + 1] & 1) != 0)
                    transparente = c.d[c.pos + 4];

            if (! pularSubblocos (c))
                return {};

            continue;
        }

        if (bloco != 0x2c || ! c.resta (9))
            return {};

        const int largura = c.le16 (4), altura = c.le16 (6), opcoes = c.d[c.pos + 8];
        c.pos += 9;

        if (! LeitorFoto::dimensoesAceitas (largura, altura))
            return {};

        if ((opcoes & 0x80) != 0 && ! lerPaleta (c, paleta, 2 << (opcoes & 7)))
            return {};

        if (transparente >= 0)
            paleta[transparente].setARGB (0, 0, 0, 0);

        juce::Image imagem (transparente >= 0 ? juce::Image::ARGB : juce::Image::RGB, largura, altura, true);

        {
            const juce::Image::BitmapData pixels (imagem, juce::Image::BitmapData::writeOnly);

            if (! decodificarLzw (c, paleta, { largura, altura, (opcoes & 0x40) != 0 }, pixels))
                return {};
        }

        return imagem;
    }
}
