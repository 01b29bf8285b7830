#pragma once

#include <array>
#include <functional>
#include <set>
#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>

class CorvanaProcessor;
struct FichaPedal;
struct Slot;

/**
    The board canvas: one card per chain slot in centred rows, the amplifier
    column at the right, the board frame with its jacks and cables, and the
    library drawer along the bottom edge. Message thread only.

    Its code is split by concern: layout and animation (BoardView.cpp),
    painting (BoardViewPintura.cpp), the layers kept between frames and the
    areas a change repaints (BoardViewCena.cpp), cables (BoardViewCabos.cpp),
    the mouse and the pedal menu (BoardViewMouse.cpp), the amplifier slots
    (BoardViewAmps.cpp) and the library drawer (BoardViewBiblioteca.cpp).
*/
class BoardView : public juce::Component,
                  private juce::Timer
{
public:
    /** Keeps the processor whose chain is shown; it outlives the canvas. */
    explicit BoardView (CorvanaProcessor& processador);
    ~BoardView() override;

    //==============================================================================
    /** One card: a chain slot with its photo. */
    struct Cartao
    {
        Slot* vaga = nullptr;               ///< the chain slot; the processor owns it
        juce::Image foto;                   ///< the sheet's photo (shared)
        float aspecto = 0.8f;               ///< photo width / height; 0.8 without a valid photo
        juce::Rectangle<float> atual;       ///< where the card is drawn now (animated)
        juce::Rectangle<float> alvo;        ///< where the card is going
        juce::Image fotoEmCache;            ///< the photo rescaled to the card's pixel size
        juce::Image fonteDoCache;           ///< the photo fotoEmCache was made from
    };

    /** One drawer item: an installed pedal off the board, or an amplifier. */
    struct ItemBiblioteca
    {
        const FichaPedal* ficha = nullptr;  ///< a sheet of the processor's catalogue
        juce::Rectangle<float> area;        ///< last painted place; zero until painted
        juce::Image fotoEmCache;            ///< the sheet's photo rescaled to the item's pixel size
        juce::Image fonteDoCache;           ///< the photo fotoEmCache was made from
    };

    /** One part of the picture that moves or changes on its own: a card or a
        pedal cable. area holds every pixel it paints; chave is what it is
        painted from, so two equal keys paint the same pixels. */
    struct PecaQuadro
    {
        juce::Rectangle<float> area;
        juce::MemoryBlock chave;
    };

    /** The layers under the dragged card, kept between frames: only the parts
        whose content changed since they were painted are painted again. */
    struct CenaEmCache
    {
        juce::Image imagem;                 ///< the whole canvas, in physical pixels
        juce::Image rascunho;               ///< where the missing parts are painted before they are copied into imagem
        float escala = 0.0f;                ///< pixel scale imagem was painted at
        juce::MemoryBlock geral;            ///< what the layers outside the pieces are painted from
        std::vector<PecaQuadro> pecas;      ///< the pieces imagem shows
        std::vector<juce::Image> imagens;   ///< the photos those keys name, held so no new photo takes their address
        juce::RectangleList<int> valida;    ///< the parts of imagem that show them, canvas coordinates
    };

    /** The layers under the cables, kept between frames (see desenharBase). */
    struct BaseEmCache
    {
        juce::Image imagem;                 ///< the whole canvas, in physical pixels
        juce::MemoryBlock chave;            ///< what it was painted from
        std::vector<juce::Image> imagens;   ///< the photos chave names, held so no new photo takes their address
    };

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    // Layout and animation (BoardView.cpp)

    /** The area, in the canvas's coordinates, that shows this slot's on/off
        look: its card with the shadow and the control strip below it (where it
        is now and where it is going), or its amplifier slot; empty for a slot
        the canvas does not show. */
    juce::Rectangle<int> areaDaVaga (const Slot* vaga) const;

    /** Rebuilds the cards and drawer items from the processor, lays them out
        with animation and repaints. */
    void atualizar();

    /** What a card shows while its sheet's photo is still being decoded: a
        plain dark body (the card already has the photo's aspect). */
    static juce::Image fotoAguardada();

    /** Stops treating the slot as live (its page is open, or it is about to go). */
    void suspenderVivo (Slot* vaga);

    /** The slot's page closed: it is live on the board again. */
    void liberarVivo (Slot* vaga);

    /** The slot is about to be destroyed: forget every reference to it. */
    void vagaRemovida (Slot* vaga);

    /** Takes the board-free flag (no page, panel or dialog open); repaints only
        when it changes. */
    void definirPalcoLivre (bool livre);

    /** The canvas's fixed geometry from its size. */
    void calcularAreas();

    /** Lays out the cards, the frame jacks and the amplifier rectangles; with
        animar the cards glide there over the next timer ticks. */
    void posicionarCartoes (bool animar);

    /** The area the cards are laid out in: areaPedais inset by 54 px left and
        right and 20 px above and below (never negative). */
    juce::Rectangle<float> areaDaGrade() const;

    /** One animation step: every card covers 28 % of the way to its target, or
        snaps onto it when less than 0.6 px away (the four differences summed).
        True while a card is still moving. The timer calls it every 16 ms. */
    bool passoAnimacao();

    /** The animation timer is running. */
    bool animando() const;

    /** Splits aspects into rows for one card height; true when they fit. */
    bool quebrarEmFileiras (const std::vector<float>& aspectos, juce::Rectangle<float> area, float altura,
                            std::vector<std::vector<int>>& fileiras) const;

    /** The card layout for any list of aspects, without touching the canvas. */
    std::vector<juce::Rectangle<float>> calcularGrade (const std::vector<float>& aspectos,
                                                       juce::Rectangle<float> area, float& altura) const;

    /** Card whose hit area holds the point, -1 if none. */
    int cartaoNoPonto (juce::Point<float> p) const;

    /** Drawer item under the point, -1 if none. */
    int itemBibliotecaNoPonto (juce::Point<float> p) const;

    /** Where the dragged card is drawn. */
    juce::Rectangle<float> retanguloArrastado() const;

    // Card-relative geometry.
    static juce::Point<float> pontoEntradaCartao (juce::Rectangle<float> r);
    static juce::Point<float> pontoSaidaCartao (juce::Rectangle<float> r);

    /** Where a card's controls are drawn, which is also where they answer the
        mouse: painting and the hit tests both take them from here, so that no
        control's area reaches over another's on any card width. */
    struct ControlesCartao
    {
        juce::Point<float> centroPisante;   ///< the footswitch's centre
        float raioPisante = 9.5f;
        float escala = 1.0f;                ///< below 1 on a card too narrow for the band at full size
        juce::Rectangle<float> pisante;     ///< the switch with its light, between the handle and "•••"
        juce::Rectangle<float> alca, menu;  ///< the handle and "•••" buttons
        juce::Rectangle<float> selo;        ///< the path badge (where it goes when the card has one)
        juce::Rectangle<float> remover;     ///< the remove corner's disc
        float escalaCanto = 1.0f;           ///< the badge's and the remove corner's size on the photo
        bool seloNaFaixa = true;            ///< the badge sits in the band, not on the photo
    };

    /** The controls of card r; comSelo when the card shows a path badge (the
        footswitch then gives way to it in the band). */
    static ControlesCartao controlesCartao (juce::Rectangle<float> r, bool comSelo);

    static juce::Rectangle<float> retanguloPisante (juce::Rectangle<float> r);
    static juce::Rectangle<float> retanguloMenuCartao (juce::Rectangle<float> r);
    static juce::Rectangle<float> retanguloAlca (juce::Rectangle<float> r);
    /** Centre of the card's drawn footswitch (radius 9.5 on all but the narrowest
        cards, its light at its left). */
    static juce::Point<float> centroPisante (juce::Rectangle<float> r);
    /** The path badge: in the band under the card while the footswitch's light
        stays clear of it there, otherwise on the card's top-left corner. */
    static juce::Rectangle<float> retanguloSeloCaminho (juce::Rectangle<float> r);
    static juce::Rectangle<float> retanguloRemover (juce::Rectangle<float> r);

    //==============================================================================
    // Painting (BoardViewPintura.cpp)

    /** Every layer of the canvas under the dragged card (the stage, the
        amplifier slots, the frame, the cables, the cards and the drawer), in
        that order. */
    void desenharCamadas (juce::Graphics&);

    /** desenharCamadas through cena: copies what it holds for the present state
        and paints, into it, only the parts that changed since. */
    void desenharCena (juce::Graphics&);

    /** The layers under the cables: the stage, the amplifier slots and the
        frame (what desenharFundo, desenharVagaAmp and desenharMoldura paint),
        painted into base once per state and pixel scale and copied from there. */
    void desenharBase (juce::Graphics&);

    /** What desenharBase's layers are painted from, at pixel scale escala; the
        photos it names are added to imagens. */
    juce::MemoryBlock assinaturaBase (float escala, std::vector<juce::Image>& imagens) const;

    /** The cards and the pedal cables as pieces, in a fixed order; with
        imagens, the photos their keys name are added to it. */
    std::vector<PecaQuadro> pecasDoQuadro (std::vector<juce::Image>* imagens = nullptr) const;

    /** What the layers outside the pieces are painted from, at pixel scale escala;
        the photos it names are added to imagens. */
    juce::MemoryBlock assinaturaGeral (float escala, std::vector<juce::Image>& imagens) const;

    /** The areas of the pieces that differ between two lists of the same
        pieces (old and new area of each); false when the lists are not of the
        same pieces. */
    static bool areasMudadas (const std::vector<PecaQuadro>& antes, const std::vector<PecaQuadro>& depois,
                              juce::RectangleList<int>& areas);

    /** Repaints the areas of the pieces that changed since antes; the whole
        canvas when the pieces themselves changed. */
    void repintarMudancas (const std::vector<PecaQuadro>& antes);

    /** Every pixel a chain card at r paints: its shadow, its outline and its control band. */
    static juce::Rectangle<float> areaDoCartao (juce::Rectangle<float> r);

    /** Every pixel the dragged card at r paints, with its drop hint. */
    static juce::Rectangle<float> areaDoArrastado (juce::Rectangle<float> r);

    /** The stage behind the board: wall, floor, the three stage lights and the
        vignette. It depends only on the canvas's geometry, so it is painted into
        fundoEmCache once per geometry and pixel scale and copied from there. */
    void desenharFundo (juce::Graphics&);

    /** Paints the stage behind the board itself (what fundoEmCache holds). */
    void pintarFundo (juce::Graphics&);

    /** One stage light over the whole stage area: a radial gradient from cor
        (ARGB, amber with its own alpha) at centro to transparent at raio px. */
    void desenharRefletor (juce::Graphics&, juce::Point<float> centro, float raio, juce::uint32 cor);

    /** The board frame in areaPedais: plate, rails, front lip, both jacks and the hint line. */
    void desenharMoldura (juce::Graphics&);

    /** One frame jack with its label above it. */
    void desenharJaqueMoldura (juce::Graphics&, juce::Rectangle<float> jaque, const juce::String& rotulo);

    /** One pedal card at r; rebuilds the card's photo cache when its pixel size
        changed and the card is not resizing. A card without a slot (a library
        sheet being dragged) gets no control band. */
    void desenharCartao (juce::Graphics&, Cartao& cartao, juce::Rectangle<float> r, bool arrastado, bool destacado);

    /** The band under a card: footswitch, path badge, handle, "•••" and, on the
        hovered card, the remove corner. */
    void desenharFaixaControles (juce::Graphics&, const Slot& vaga, juce::Rectangle<float> r, bool destacado);

    /** The title and the help line of a board without pedals. */
    void desenharTextosQuadroVazio (juce::Graphics&);

    /** The amber line above the dragged card r, when the drop has something to say. */
    void desenharDicaSoltura (juce::Graphics&, juce::Rectangle<float> r, bool arrastaCartao);

    //==============================================================================
    // Cables (BoardViewCabos.cpp)

    /** The cable pass: tras draws the cables behind the cards, otherwise the
        ones in front of them and the amplifier cables. */
    void desenharCabos (juce::Graphics&, bool tras);

    /** One pedal cable of the board: from P to Q, a pair when estereo. */
    struct LigacaoCabo
    {
        juce::Point<float> P, Q;
        int indice = 0;         ///< the position whose colour it takes (0: the input cable's)
        bool estereo = false;
        bool saida = false;     ///< the cable to the frame's output jack
    };

    /** The pedal cables, from the input jack through every card but the
        dragged one to the output jack. */
    std::vector<LigacaoCabo> ligacoesCabos() const;

    /** Every pixel the cable paints, in either pass. */
    static juce::Rectangle<float> areaDoCabo (const LigacaoCabo&);

    /** One pedal cable from the jack point P to Q, a cubic curve 6 px thick: a
        slight sag when reto, a deep loop between rows otherwise. Plugs at both
        ends in the front pass only. */
    void desenharCabo (juce::Graphics&, juce::Point<float> P, juce::Point<float> Q, juce::Colour cor, bool reto);

    /** The cable from the last card to the frame's output jack, in the colour of
        position indice; a pair 7 px above and below when estereo. Only in its
        own pass. */
    void desenharCaboSaida (juce::Graphics&, juce::Point<float> P, juce::Point<float> Q, int indice, bool estereo);

    /** One amplifier cable, 7 px thick, hanging queda px below the straight line,
        with plugs at both ends. */
    void desenharCaboAmp (juce::Graphics&, juce::Point<float> P, juce::Point<float> Q, juce::Colour cor, float queda);

    //==============================================================================
    // Mouse, drag and drop and the pedal menu (BoardViewMouse.cpp)

    /** Chain index (0 to the number of other cards) at which a card of this
        aspect dropped at the pointer would insert: the place whose laid-out
        centre lies nearest, the lower one on a tie. Never -1. */
    int calcularIndiceSoltura (juce::Point<float> p, float aspecto) const;

    /** The pedal menu of a chain card, opened asynchronously at the pointer.
        Its result goes to aoEscolherNoMenuPedal with the card's slot, and is
        dropped when the canvas is gone by then. */
    void mostrarMenuPedal (int indiceCartao);

    /** The handler the pedal menu of this slot hands its result to. */
    std::function<void (int)> respostaMenuPedal (Slot* vaga);

    /** The pedal menu's items for a chain card (empty for an unknown card). */
    juce::PopupMenu montarMenuPedal (int indiceCartao) const;

    /** Carries out a pedal-menu result for the slot it was opened on, looked
        up again in the chain; nothing when the slot has left it meanwhile. */
    void aoEscolherNoMenuPedal (int resultado, Slot* vaga);

    /** Remembers a press on card i at p, on its handle (alca) or its body. */
    void pressionarCartao (int i, juce::Point<float> p, bool alca);

    /** Ends a drag without dropping anything: what was dragged left the board
        or the library. */
    void cancelarArrasto();

    /** Index of the card of this slot, -1 when none has it. */
    int indiceDoCartao (const Slot* vaga) const;

    // The board may change under a press, a drag or an open menu (a preset
    // loaded from MIDI, a host state, a refreshed library): these name what the
    // gesture is about, atualizar finds it again by them and vagaRemovida
    // clears them, since a new slot may be given a removed one's address.
    Slot* vagaPressionada = nullptr;            ///< slot of cartaoPressionado
    Slot* vagaArrastada = nullptr;              ///< slot of indiceArrastado
    Slot* vagaDoMenu = nullptr;                 ///< slot the open pedal menu was opened on
    juce::String idItemPressionado;             ///< sheet of itemPressionado
    juce::String idFichaArrastada;              ///< identifier of fichaArrastada

    //==============================================================================
    // Amplifier slots (BoardViewAmps.cpp)

    /** Paints amplifier slot 0 or 1: the "+ AMP R" invitation for an empty slot
        1, the amplifier's photo, or the dashed outline of an amplifier. Keeps
        cacheFotoAmp up to date. */
    void desenharVagaAmp (juce::Graphics&, int vaga);

    /** The empty-slot outline: a faint fill and a dashed amber border of r with
        rounded corners of this size. */
    void desenharVagaVazia (juce::Graphics&, juce::Rectangle<float> r, float canto);

    /** Amplifier slot under the point, -1 if none; sobrePisante tells whether
        the point is on that slot's footswitch. */
    int ampNoPonto (juce::Point<float> p, bool& sobrePisante) const;

    //==============================================================================
    // Library drawer (BoardViewBiblioteca.cpp)

    /** Paints the drawer, its buttons and, when open, its item row; sets every
        item's area and clamps rolagem to the row's new maximum. */
    void desenharBiblioteca (juce::Graphics&);

    /** The drawer's row geometry: every item's area, rolagemMaxima and rolagem
        clamped to it (what desenharBiblioteca sets). */
    void posicionarItensBiblioteca();

    /** The drawer's count line: how many installed items are off the board. */
    juce::String textoContagemBiblioteca() const;

    /** One drawer button with its text. */
    void desenharBotaoGaveta (juce::Graphics&, juce::Rectangle<float> r, const juce::String& texto);

    /** The fading scroll arrow at the left or right end of the item band. */
    void desenharSetaRolagem (juce::Rectangle<float> faixa, juce::Graphics&, bool esquerda);

    /** Opens or closes the drawer; the board area grows or shrinks and the
        cards take their new places at once. */
    void definirBibliotecaAberta (bool aberta);

    //==============================================================================
    std::function<void (Slot*)> onAbrirPedal;   ///< open the page of a slot; set by the editor
    std::function<void()> onMudou;              ///< the canvas changed a slot directly
    std::function<void()> onAtualizar;          ///< the drawer's "↻ atualizar" button was pressed

    CorvanaProcessor& processador;

    std::vector<Cartao> cartoes;                ///< one card per chain slot, in chain order
    std::vector<ItemBiblioteca> itensBiblioteca;

    juce::Rectangle<float> areaPalco, areaPedais, areaBiblioteca, botaoBiblioteca;
    juce::Rectangle<float> jaqueEntrada, jaqueSaida, areaAmps;
    /** An opaque page covers the whole canvas (the MIDI panel over its
        backdrop): the glide's ticks go on without asking for repaints that
        nobody sees. Set by the editor; whoever clears it repaints the canvas. */
    bool coberto = false;
    std::array<juce::Rectangle<float>, 2> vagaAmp, fotoAmp, pisanteAmp, jaqueAmp;
    std::array<juce::Image, 2> cacheFotoAmp;
    std::array<juce::Image, 2> fonteCacheFotoAmp; ///< the photo each cacheFotoAmp was made from
    juce::Image fundoEmCache;                   ///< the stage background at fundoEscala
    std::array<juce::Rectangle<float>, 3> geometriaFundo; ///< areaPalco, areaPedais, areaAmps fundoEmCache was painted for
    float fundoEscala = 0.0f;                   ///< pixel scale of fundoEmCache
    CenaEmCache cena;                           ///< the layers under the dragged card, kept between frames
    BaseEmCache base;                           ///< the layers under the cables, kept between frames

    int ampSobMouse = -1;
    int pisanteAmpSobMouse = -1;
    float alturaCartao = 120.0f;
    bool bibliotecaAberta = true;
    int indiceArrastado = -1;
    const FichaPedal* fichaArrastada = nullptr;
    juce::Image imagemArrastada;
    float aspectoArrastado = 1.0f;
    juce::Point<float> pega;
    juce::Point<float> pontoArrasto;
    int indiceSoltura = -1;
    bool arrastando = false;
    bool sobreBiblioteca = false;
    int cartaoPressionado = -1;
    int itemPressionado = -1;
    int cartaoSobMouse = -1;
    int itemSobMouse = -1;
    bool sobrePisante = false;
    bool sobreRemover = false;
    int ampSoltura = -1;
    juce::Rectangle<float> botaoAtualizar;
    float rolagem = 0.0f;
    float rolagemMaxima = 0.0f;
    bool sobreAlca = false;
    bool sobreMenu = false;
    bool pressionouAlca = false;
    std::set<Slot*> suspensos;                  ///< slots whose pedal is open on its page
    bool palcoLivre = true;                     ///< nothing covers the stage
    bool passeTras = false;                     ///< the cable pass being painted runs behind the cards

private:
    void timerCallback() override;

    /** The photo, footswitch and input-jack rectangles of both amplifier slots
        from vagaAmp and the slots' amplifiers. */
    void posicionarAmps();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoardView)
};
