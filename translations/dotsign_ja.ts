<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Message</name>
    <message>
        <source>%1 is not a dot data file: it holds %2 bytes, and a dot data file holds %3</source>
        <translation>%1 はドットデータファイルではありません：サイズが %2 バイトですが、ドットデータファイルは %3 バイトです</translation>
    </message>
    <message>
        <source>--colour takes green, red or orange, not &apos;%1&apos;</source>
        <translation>--colour には green、red、orange のいずれかを指定してください（指定された値：「%1」）</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>標準入力</translation>
    </message>
    <message>
        <source>cannot read standard input: %1</source>
        <translation>標準入力を読み込めません：%1</translation>
    </message>
    <message>
        <source>cannot read %1: it is a folder</source>
        <translation>%1 を読み込めません：フォルダーです</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 を読み込めません：%2</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>このヘルプを表示します。</translation>
    </message>
    <message>
        <source>missing %1</source>
        <translation>%1 が指定されていません</translation>
    </message>
    <message>
        <source>too many arguments: %1 takes %2</source>
        <translation>引数が多すぎます：%1 の引数は %2 です</translation>
    </message>
    <message>
        <source>none</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>--%1 takes %2, not &apos;%3&apos;</source>
        <translation>--%1 には %2 のいずれかを指定してください（指定された値：「%3」）</translation>
    </message>
    <message>
        <source>Usage: dotsign %1 [options] %2</source>
        <translation>使い方: dotsign %1 [オプション] %2</translation>
    </message>
    <message>
        <source>%1 must be a whole number from %2 to %3, not &apos;%4&apos;</source>
        <translation>%1 には %2 から %3 までの整数を指定してください（指定された値：「%4」）</translation>
    </message>
    <message>
        <source>%1 is too large: more than %2 bytes</source>
        <translation>%1 が大きすぎます：%2 バイトを超えています</translation>
    </message>
    <message>
        <source>cannot write standard output</source>
        <translation>標準出力に書き込めません</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 に書き込めません：%2</translation>
    </message>
    <message>
        <source>dot data is binary: give -o OUT.dat, or send standard output to a file or a pipe</source>
        <translation>ドットデータはバイナリです：-o OUT.dat を指定するか、標準出力をファイルかパイプにリダイレクトしてください</translation>
    </message>
    <message>
        <source>the output would replace the input %1: give -o OUT.dat</source>
        <translation>出力が入力 %1 を上書きしてしまいます：-o OUT.dat を指定してください</translation>
    </message>
    <message>
        <source>Write the dot data to OUT (- for standard output). Without it, %1&apos;s name with .dat in place of its extension.</source>
        <translation type="vanished">ドットデータを OUT に書き込みます（- は標準出力）。省略すると、%1 の拡張子を .dat に替えた名前で書き込みます。</translation>
    </message>
    <message>
        <source>cannot encode the picture as PNG</source>
        <translation>画像を PNG にエンコードできません</translation>
    </message>
    <message>
        <source>Draws a dot data file as a PNG that looks like the lit sign: the dots in the editor&apos;s green, red and orange on black, unlit dots dim.
IN.dat may be - for standard input.</source>
        <translation>ドットデータファイルから、点灯した表示器のような PNG 画像ファイルを作ります。ドットはエディターと同じ緑、赤、橙で黒地に描き、消灯したドットは暗く描きます。
IN.dat に - を指定すると標準入力から読み込みます。</translation>
    </message>
    <message>
        <source>Write the PNG to OUT (- for standard output). Required.</source>
        <translation>PNG を OUT に書き込みます（- は標準出力）。必須です。</translation>
    </message>
    <message>
        <source>Pixels per dot, 1 to %1 (default 8).</source>
        <translation>1 ドットあたりのピクセル数。1 から %1 まで（既定値は 8）。</translation>
    </message>
    <message>
        <source>Dots as squares or circles (default circle); below scale 4 every dot fills its square.</source>
        <translation>ドットの形：四角（square）か丸（circle）。既定値は circle です。--scale が 4 未満のときは、どのドットもマス全体を塗ります。</translation>
    </message>
    <message>
        <source>Unlit dots dim grey or black (default dim).</source>
        <translation>消灯したドットの色：暗い灰色（dim）か黒（black）。既定値は dim です。</translation>
    </message>
    <message>
        <source>give the PNG&apos;s name with -o OUT.png</source>
        <translation>PNG ファイルの名前を -o OUT.png で指定してください</translation>
    </message>
    <message>
        <source>cannot read %1 as an image: %2</source>
        <translation>%1 を画像ファイルとして読み込めません：%2</translation>
    </message>
    <message>
        <source>Shows where dot (COLUMN, ROW) stands in the two files: the offsets of its green and red bytes and its bit in the dot data file, and its line, column entry, values and bit in the hex table. Columns run 0 to 127 from the left, rows 0 to 31 from the top.
With --offset and --bit instead, shows which LED that bit of the dot data file lights.</source>
        <translation>ドット (COLUMN, ROW) が 2 つのファイルのどこにあるかを表示します。ドットデータファイルでは緑と赤のバイトのオフセットとビット、16進テーブルでは行、列の項目、値、ビットです。列は左から 0 から 127、行は上から 0 から 31 です。
代わりに --offset と --bit を指定すると、ドットデータファイルのそのビットがどの LED を点灯させるかを表示します。</translation>
    </message>
    <message>
        <source>A byte of the dot data file, 0 to 1023 (or 0x0 to 0x3ff).</source>
        <translation>ドットデータファイルのバイト位置。0 から 1023（または 0x0 から 0x3ff）。</translation>
    </message>
    <message>
        <source>A bit of that byte, 0 (the least significant, 0x01) to 7 (0x80).</source>
        <translation>そのバイトのビット。0（最下位、0x01）から 7（0x80）まで。</translation>
    </message>
    <message>
        <source>--offset and --bit go together</source>
        <translation>--offset と --bit は両方とも指定してください</translation>
    </message>
    <message>
        <source>give either COLUMN ROW or --offset and --bit</source>
        <translation>COLUMN ROW と、--offset と --bit の組のどちらか一方だけを指定してください</translation>
    </message>
    <message>
        <source>missing COLUMN ROW, or --offset and --bit</source>
        <translation>COLUMN ROW、または --offset と --bit が指定されていません</translation>
    </message>
    <message>
        <source>Shows how much of the sign a dot data file lights, in percent of its 4096 dots, with the texts of the editor&apos;s DotCheck fields: per LED colour (an orange dot lights a green and a red LED, so the total reaches 200) with the position of the editor&apos;s bar, and per visible colour.
IN.dat may be - for standard input.</source>
        <translation>ドットデータファイルが表示器の 4096 ドットのうち何パーセントを点灯させるかを、エディターの DotCheck 欄と同じ文字で表示します。物理色ごとの値（橙のドットは緑と赤の LED を 1 つずつ点灯させるので、合計は最大 200）とエディターのバーの位置、そして視覚色ごとの値です。
IN.dat に - を指定すると標準入力から読み込みます。</translation>
    </message>
    <message>
        <source>Writes a test picture for wiring a sign. What the sign shows tells whether the controller sends the green and red planes, the bits of each byte and the two bands in the order the sign reads them.

</source>
        <translation>表示器の配線を確かめるテスト画像を書き込みます。表示器の表示を見れば、コントローラーが緑と赤のプレーン、各バイトのビット、上下 2 つの段を、表示器が読み込む順に送っているかがわかります。

</translation>
    </message>
    <message>
        <source>Write the dot data to OUT (- for standard output). Required.</source>
        <translation>ドットデータを OUT に書き込みます（- は標準出力）。必須です。</translation>
    </message>
    <message>
        <source>give the dot data file&apos;s name with -o OUT.dat</source>
        <translation>ドットデータファイルの名前を -o OUT.dat で指定してください</translation>
    </message>
    <message>
        <source>there is no pattern &apos;%1&apos;; choose one of %2</source>
        <translation>パターン「%1」はありません。%2 のいずれかを選んでください</translation>
    </message>
    <message>
        <source>Writes the hex table of a dot data file, byte for byte the .txt that the editor&apos;s Save writes beside the .dat: 146 lines with CR LF line ends.
IN.dat may be - for standard input; of a file longer than 1024 bytes the first 1024 are read.</source>
        <translation>ドットデータファイルの16進テーブルを書き込みます。エディターの保存で .dat の隣に書き込まれる .txt とバイト単位で同じで、改行が CR LF の 146 行です。
IN.dat に - を指定すると標準入力から読み込みます。1024 バイトより長いファイルは、最初の 1024 バイトだけを読み込みます。</translation>
    </message>
    <message>
        <source>Write the table to OUT (- for standard output, the default).</source>
        <translation>テーブルを OUT に書き込みます（- は標準出力で、既定値）。</translation>
    </message>
    <message>
        <source>two lines take one band each: leave out --band, or give --band both</source>
        <translation>2 行のときは 1 行ずつ上下の段に入ります：--band を省くか、--band both を指定してください</translation>
    </message>
    <message>
        <source>%1 colours for %2 line(s): give one, or one per line</source>
        <translation>%2 行に対して %1 色が指定されています：1 色だけか、1 行に 1 色ずつ指定してください</translation>
    </message>
    <message>
        <source>line %1</source>
        <translation>%1 行目</translation>
    </message>
    <message>
        <source>%1: the font has no glyph for %2</source>
        <translation>%1：フォントに %2 の字形がありません</translation>
    </message>
    <message>
        <source>%1 is %2 dots wide%3; the sign is 128 dots wide</source>
        <translation type="vanished">%1の幅は%3 %2 ドットです。表示器の幅は 128 ドットです</translation>
    </message>
    <message>
        <source> at double size</source>
        <translation type="vanished">縦横 2 倍で</translation>
    </message>
    <message>
        <source>Lays out one or two lines of text (UTF-8, Japanese included) in a 16-dot bitmap font. One line goes into the upper or lower band, or fills both bands at double size; two lines take the upper and the lower band. A line wider than the sign&apos;s 128 dots is refused with its width, and a character the font lacks is named.
Put -- before a TEXT that begins with &apos;-&apos;.</source>
        <translation>1 行か 2 行の文字（UTF-8、日本語も可）を 16 ドットのビットマップフォントで並べます。1 行なら上段か下段に入れるか、縦横 2 倍で両方の段を使います。2 行なら上段と下段に入ります。表示器の 128 ドットより幅の広い行はその幅を示してエラーにし、フォントにない文字はその文字を示します。
&apos;-&apos; で始まる TEXT の前には -- を置いてください。</translation>
    </message>
    <message>
        <source>Where one line goes: the upper band (the default), the lower band, or both at double size.</source>
        <translation>1 行の置き場所：上段（既定値）、下段、または縦横 2 倍で両方の段。</translation>
    </message>
    <message>
        <source>Place each line at the left, centre (the default) or right of the sign.</source>
        <translation>各行を表示器の左、中央（既定値）、右のいずれかに置きます。</translation>
    </message>
    <message>
        <source>The colour of the lines (default orange); give it once per line for a colour each.</source>
        <translation>行の色（既定値は orange）。行ごとに 1 回ずつ指定すると、行ごとに色を変えられます。</translation>
    </message>
    <message>
        <source>cannot use the font %1</source>
        <translation>フォントを使えません：%1</translation>
    </message>
    <message>
        <source> (the default fonts come with the Debian package xfonts-shinonome)</source>
        <translation type="vanished">（既定のフォントは Debian パッケージ xfonts-shinonome に含まれています）</translation>
    </message>
    <message>
        <source>the hex table of a dot data file, as the editor saves it</source>
        <translation>エディターが保存するのと同じ16進テーブルを書き込みます</translation>
    </message>
    <message>
        <source>a hex table back to a dot data file</source>
        <translation>16進テーブルをドットデータファイルに戻します</translation>
    </message>
    <message>
        <source>a PNG that looks like the lit sign</source>
        <translation>点灯した表示器のような PNG 画像ファイルを作ります</translation>
    </message>
    <message>
        <source>an image of the sign to a dot data file</source>
        <translation>表示器の画像ファイルからドットデータファイルを作ります</translation>
    </message>
    <message>
        <source>one or two lines of text in a 16-dot font</source>
        <translation>16 ドットのフォントで 1 行か 2 行の文字を並べます</translation>
    </message>
    <message>
        <source>a dot&apos;s place in the two files</source>
        <translation>ドットが 2 つのファイルのどこにあるかを表示します</translation>
    </message>
    <message>
        <source>the percentages of the editor&apos;s DotCheck fields</source>
        <translation>エディターの DotCheck 欄のパーセント値を表示します</translation>
    </message>
    <message>
        <source>a test picture for wiring a sign</source>
        <translation>表示器の配線を確かめるテスト画像を作ります</translation>
    </message>
    <message>
        <source>
Run &apos;dotsign COMMAND --help&apos; for a command&apos;s options. Every file is written whole to a temporary file first and then put in place.
</source>
        <translation>
コマンドのオプションは &apos;dotsign コマンド --help&apos; で表示されます。どのファイルも、まず一時ファイルに全体を書き込んでから所定の場所に配置します。
</translation>
    </message>
    <message>
        <source>
Try &apos;dotsign %1 --help&apos;.
</source>
        <translation>
使い方は &apos;dotsign %1 --help&apos; で確認してください。
</translation>
    </message>
    <message>
        <source>unexpected error
</source>
        <translation>予期しないエラーが発生しました
</translation>
    </message>
    <message>
        <source>dotsign: there is no command &apos;%1&apos;
Try &apos;dotsign --help&apos;.
</source>
        <translation>dotsign: コマンド「%1」はありません
コマンドの一覧は &apos;dotsign --help&apos; で確認してください。
</translation>
    </message>
    <message>
        <source>an L in each corner: green top left, red top right, orange bottom left, red and green bottom right</source>
        <translation>四隅に L 字：左上は緑、右上は赤、左下は橙、右下は赤と緑</translation>
    </message>
    <message>
        <source>green and red in alternate dots</source>
        <translation>緑と赤が 1 ドットおき</translation>
    </message>
    <message>
        <source>one line from top left to bottom right, green above the middle, red below</source>
        <translation>左上から右下への 1 本の線。中央より上は緑、下は赤</translation>
    </message>
    <message>
        <source>the left half green, the right half red</source>
        <translation>左半分が緑、右半分が赤</translation>
    </message>
    <message>
        <source>every LED lit</source>
        <translation>すべての LED を点灯</translation>
    </message>
    <message>
        <source>cannot write standard output: %1</source>
        <translation>標準出力に書き込めません：%1</translation>
    </message>
    <message>
        <source>the output %1 would replace the input %2: give another -o</source>
        <translation type="vanished">出力 %1 が入力 %2 を置き換えてしまいます：別の -o を指定してください</translation>
    </message>
    <message>
        <source>%1 is %2 pixels; a picture of the sign is 128 x 32 pixels or an exact multiple of that (256 x 64, 384 x 96, ... up to %3)</source>
        <translation>%1 は %2 ピクセルです。表示器の画像は 128 x 32 ピクセルか、その整数倍（256 x 64、384 x 96 など、%3 まで）です</translation>
    </message>
    <message>
        <source>it is in no image format that this program reads (PNG, BMP, JPEG, GIF, ...)</source>
        <translation>このプログラムが読み込める画像形式（PNG、BMP、JPEG、GIF など）ではありません</translation>
    </message>
    <message>
        <source>its %1 header gives no size</source>
        <translation>%1 ヘッダーにサイズがありません</translation>
    </message>
    <message>
        <source>Reads a picture of the sign from an image of 128 x 32 pixels, or of an exact multiple of that size up to 8192 x 2048 such as the output of render, read at the centre of each dot&apos;s square. Each dot becomes the nearest of off, green, red and orange; transparent pixels count as black.
IN.png may be - for standard input; any image format Qt reads will do, in a file of at most 8 MiB.</source>
        <translation>128 x 32 ピクセルの画像ファイル、または render の出力のようにその整数倍（8192 x 2048 まで）の画像ファイルから、各ドットのマスの中心を読み取って表示器の画像にします。各ドットは消灯、緑、赤、橙のうち最も近い色になり、透明なピクセルは黒として扱います。
IN.png に - を指定すると標準入力から読み込みます。Qt が読み込める画像形式ならどれでも使えます。ファイルは 8 MiB までです。</translation>
    </message>
    <message>
        <source>Reads a hex table back into a dot data file. The table is 16 blocks of 16 column entries of four values 0x0 to 0xff, grouped in braces as the editor writes them; any white space, line ends and // or /* */ comments may stand between them. The table may also stand in its C declaration as firmware source holds it, such as &quot;const unsigned char table[16][16][4] = { ... };&quot;. A table that is not is refused with the line and column of the first problem; more than 1 MiB is refused before it is parsed.
IN.txt may be - for standard input.</source>
        <translation>16進テーブルをドットデータファイルに戻します。テーブルは 16 個のブロックからなり、各ブロックは 0x0 から 0xff の値 4 つを持つ列の項目 16 個で、エディターが書き込むとおりに中かっこでまとめます。その間には空白、改行、// や /* */ のコメントを置けます。ファームウェアのソースのように &quot;const unsigned char table[16][16][4] = { ... };&quot; といった C の宣言の中にあっても読み込めます。そうでないテーブルは、最初の問題の行と桁を示してエラーにします。1 MiB を超えるものは解析する前にエラーにします。
IN.txt に - を指定すると標準入力から読み込みます。</translation>
    </message>
    <message>
        <source>Usage: dotsign COMMAND [options] [arguments]

The command-line companion of the dotsign editor, for the dot pictures of a
128 x 32 two-colour LED destination sign.

Commands:
</source>
        <translation>使い方: dotsign コマンド [オプション] [引数]

dotsign エディターと組み合わせて使うコマンドラインツールで、
128 x 32 ドットの 2 色 LED 行先表示器のドット画像を扱います。

コマンド:
</translation>
    </message>
    <message>
        <source>%1:%2: expected &quot;FILE.dat DURATION_MS&quot;</source>
        <translation type="vanished">%1:%2: &quot;FILE.dat DURATION_MS&quot; の形式で書いてください</translation>
    </message>
    <message>
        <source>%1 lists no pages</source>
        <translation>%1 にはページが 1 つもありません</translation>
    </message>
    <message>
        <source>--scroll takes the text; give no files with it</source>
        <translation>--scroll には文字を指定します。ファイルと一緒には指定できません</translation>
    </message>
    <message>
        <source>cannot make the folder %1</source>
        <translation type="vanished">フォルダー %1 を作れません</translation>
    </message>
    <message>
        <source>Makes an animated GIF that plays pictures as the sign shows them, looping: the pages of a manifest that compose or batch wrote, each for its duration, or dot data files for --duration each. With --scroll, a text entering at the right edge and moving left at --speed dots per second until it has left the sign; with --frames its frames are also written as dot data files.</source>
        <translation>表示器の表示のとおりに画像を繰り返し再生するアニメーション GIF を作ります。compose か batch が書き込んだページ一覧ファイルのページをそれぞれの表示時間で、またはドットデータファイルをそれぞれ --duration の間再生します。--scroll では、文字が右端から入り、毎秒 --speed ドットで左へ動いて表示器から出るまでを再生します。--frames を付けると、そのフレームもドットデータファイルとして書き込みます。</translation>
    </message>
    <message>
        <source>Write the GIF to OUT (- for standard output). Required.</source>
        <translation>GIF を OUT に書き込みます（- は標準出力）。必須です。</translation>
    </message>
    <message>
        <source>How long each dot data file shows, in ms (default 2000).</source>
        <translation>各ドットデータファイルの表示時間（ミリ秒、既定値は 2000）。</translation>
    </message>
    <message>
        <source>Pixels per dot, 1 to 16 (default 4).</source>
        <translation>1 ドットあたりのピクセル数。1 から 16 まで（既定値は 4）。</translation>
    </message>
    <message>
        <source>Also write every frame to DIR as frame-0001.dat, ... with the manifest frames.pages.</source>
        <translation>すべてのフレームも DIR に frame-0001.dat などとして、ページ一覧ファイル frames.pages と一緒に書き込みます。</translation>
    </message>
    <message>
        <source>Scroll TEXT across the sign.</source>
        <translation>TEXT を表示器上でスクロールさせます。</translation>
    </message>
    <message>
        <source>Scrolling speed in dots per second (default 32).</source>
        <translation>スクロールの速さ（毎秒のドット数、既定値は 32）。</translation>
    </message>
    <message>
        <source>The scrolling text&apos;s font, a name from &apos;dotsign fonts&apos; or a font file; more than once to fall back (default shinonome-16).</source>
        <translation>スクロールする文字のフォント。&apos;dotsign fonts&apos; に表示される名前かフォントファイルです。複数回指定すると、前のフォントにない文字を次のフォントから取ります（既定値は shinonome-16）。</translation>
    </message>
    <message>
        <source>The scrolling text&apos;s colour (default orange).</source>
        <translation>スクロールする文字の色（既定値は orange）。</translation>
    </message>
    <message>
        <source>Where the text scrolls: the upper or lower band, or centred on the whole sign (default).</source>
        <translation>文字をスクロールさせる場所：上段か下段、または表示器全体の中央（既定値）。</translation>
    </message>
    <message>
        <source>give the GIF&apos;s name with -o OUT.gif</source>
        <translation>GIF ファイルの名前を -o OUT.gif で指定してください</translation>
    </message>
    <message>
        <source>give the pictures to play, or --scroll TEXT</source>
        <translation>再生する画像か、--scroll TEXT を指定してください</translation>
    </message>
    <message>
        <source>%1 has no column &apos;%2&apos;</source>
        <translation>%1 に列「%2」がありません</translation>
    </message>
    <message>
        <source>its name is empty</source>
        <translation>名前が空です</translation>
    </message>
    <message>
        <source>its name &apos;%1&apos; is not a file name</source>
        <translation>名前「%1」はファイル名として使えません</translation>
    </message>
    <message>
        <source>its name &apos;%1&apos; is the name of an earlier row</source>
        <translation type="vanished">名前 &apos;%1&apos; は前の行の名前と同じです</translation>
    </message>
    <message>
        <source>Draws the layout once for every row of a comma-separated list whose first line names the columns: each {column} in the layout&apos;s texts and file names is that row&apos;s value ({{ and }} are braces). Each row&apos;s files are named from its name column, as compose names them from OUT: NAME.dat and NAME.txt, or for several pages NAME-1.dat, ... and NAME.pages. Every row is laid out and checked before anything is written: when any does not fit, every failing row is reported and nothing is written.</source>
        <translation type="vanished">カンマ区切りの一覧（最初の行が列の名前）の各行について、レイアウトを 1 回ずつ描きます。レイアウトの文字とファイル名の中の {列名} は、その行の値に置き換わります（{{ と }} は中かっこそのもの）。各行のファイル名は名前の列から、compose が OUT から付けるのと同じように付けます：NAME.dat と NAME.txt、複数ページなら NAME-1.dat などと NAME.pages です。書き込む前にすべての行を並べて確かめ、収まらない行があれば、その行をすべて示して何も書き込みません。</translation>
    </message>
    <message>
        <source>The folder to write into; made when missing. Required.</source>
        <translation>書き込み先のフォルダー。なければ作成します。必須です。</translation>
    </message>
    <message>
        <source>The column that names each row&apos;s files (default: the column &apos;name&apos;, else the first).</source>
        <translation>各行のファイル名にする列（既定値は列「name」、なければ最初の列）。</translation>
    </message>
    <message>
        <source>give the folder to write into with -d OUTDIR</source>
        <translation>書き込み先のフォルダーを -d OUTDIR で指定してください</translation>
    </message>
    <message>
        <source>row %1 (line %2, %3)</source>
        <translation>%1 番目の行（%2 行目、%3）</translation>
    </message>
    <message>
        <source>nothing written; %1 of %2 rows do not fit:
  %3</source>
        <translation>何も書き込んでいません。%2 行のうち %1 行が収まりません：
  %3</translation>
    </message>
    <message>
        <source>Draws a layout file: text boxes, lines, rectangles and pictures placed in dot coordinates, later elements over earlier ones. Text that does not fit its box is refused with the element, its width and the room it has. One page is written as OUT.dat and its hex table OUT.txt; several pages as OUT-1.dat, OUT-1.txt, OUT-2.dat, ... and the manifest OUT.pages, one line &quot;OUT-N.dat DURATION_MS&quot; per page. Pictures named in the layout are found beside it.</source>
        <translation type="vanished">レイアウトファイルを描きます。文字の枠・線・四角・絵をドット座標に置き、後の要素を前の要素の上に描きます。枠に収まらない文字は、その要素と幅と空きを示して受け付けません。一ページなら OUT.dat とその16進テーブル OUT.txt に、複数ページなら OUT-1.dat、OUT-1.txt、OUT-2.dat、… とマニフェスト OUT.pages（一ページ一行の &quot;OUT-N.dat DURATION_MS&quot;）に書き込みます。レイアウトで名前を挙げた絵は、レイアウトの隣で探します。</translation>
    </message>
    <message>
        <source>The dot data file to write (its name without .dat names the pages). Required.</source>
        <translation>書き込むドットデータファイル（.dat を除いた名前がページのファイル名になります）。必須です。</translation>
    </message>
    <message>
        <source>compose writes files: give -o OUT.dat</source>
        <translation>compose はファイルに書き込みます：-o OUT.dat を指定してください</translation>
    </message>
    <message>
        <source>%1: nothing written:
  %2</source>
        <translation>%1 に問題があるため、何も書き込んでいません：
  %2</translation>
    </message>
    <message>
        <source>Compares two dot data files dot by dot. When they differ it shows B&apos;s picture with the differing dots marked: where the two agree, the dot in lower case (&apos;.&apos; off, &apos;g&apos;, &apos;r&apos;, &apos;o&apos;); where they differ, B&apos;s dot in upper case (&apos;G&apos;, &apos;R&apos;, &apos;O&apos;, or &apos;X&apos; for a dot that B has off); then the number of dots of each change of colour, such as &quot;green -&gt; off: 3&quot;.
Exits with 0 when the pictures are equal, 1 when they differ and 2 when a file cannot be compared, as diff does.</source>
        <translation>2 つのドットデータファイルをドットごとに比べます。違いがあるときは、違うドットに印を付けて B の画像を表示します。同じところはそのドットを小文字（&apos;.&apos; は消灯、&apos;g&apos;、&apos;r&apos;、&apos;o&apos;）で、違うところは B のドットを大文字（&apos;G&apos;、&apos;R&apos;、&apos;O&apos;、B で消灯なら &apos;X&apos;）で示し、続いて「緑→消灯：3 個」のように色の変わり方ごとのドット数を示します。
diff と同じく、画像が同じなら 0、違えば 1、ファイルを比べられなければ 2 で終了します。</translation>
    </message>
    <message>
        <source>Lists the bitmap fonts of the catalogue: the name a layout uses, the height in dots of its line, and how much of kana, JIS level 1 and level 2 kanji and printable ASCII each covers. A font that is not installed names the Debian package that brings it. A layout may name several fonts: each character then comes from the first that has it.</source>
        <translation>カタログにあるビットマップフォントの一覧を表示します。レイアウトで使う名前、行の高さ（ドット数）、かな、JIS 第1水準と第2水準の漢字、印字可能な ASCII をどれだけ収録しているかを示します。インストールされていないフォントには、そのフォントを含む Debian パッケージを示します。レイアウトには複数のフォントを指定でき、各文字はその文字を持つ最初のフォントから取ります。</translation>
    </message>
    <message>
        <source>%1 is %2 x %3 pixels: a picture for a layout has at most %4 pixels</source>
        <translation>%1 は %2 x %3 ピクセルです：レイアウトに置く画像は %4 ピクセルまでです</translation>
    </message>
    <message>
        <source>page %1, element %2 (line %3, column %4): %5</source>
        <translation>%1 ページ目の要素 %2（%3 行目 %4 桁目）：%5</translation>
    </message>
    <message>
        <source>Draws a contact sheet: every dot data file rendered as the lit sign, its file name under it, in a grid from left to right and top to bottom. The review picture of a whole route.</source>
        <translation type="vanished">一覧画像を描きます。各ドットデータファイルを点灯した表示器のように描いてその下にファイル名を付け、左から右、上から下へ格子状に並べます。路線全体を見直すための画像です。</translation>
    </message>
    <message>
        <source>Pictures per row, 1 to 64 (default 4).</source>
        <translation>1 行あたりの画像の数。1 から 64 まで（既定値は 4）。</translation>
    </message>
    <message>
        <source>Pixels per dot, 1 to 16 (default 3).</source>
        <translation>1 ドットあたりのピクセル数。1 から 16 まで（既定値は 3）。</translation>
    </message>
    <message>
        <source>cannot draw the labels: %1</source>
        <translation>ラベルを描けません：%1</translation>
    </message>
    <message>
        <source>Shows a dot data file in a terminal: two rows of dots per line in half blocks of the dots&apos; true colours. With --ascii, one character per dot instead: &apos;.&apos; off, &apos;G&apos; green, &apos;R&apos; red, &apos;O&apos; orange; for logs, and for git diff as the text conversion of dot data files.</source>
        <translation type="vanished">ドットデータファイルを端末に表示します。上下半分のブロック文字をドットのトゥルーカラーで塗り分け、1 行に 2 行分のドットを表示します。--ascii では代わりに 1 ドットを 1 文字（&apos;.&apos; は消灯、&apos;G&apos; は緑、&apos;R&apos; は赤、&apos;O&apos; は橙）で表示します。ログ用や、git diff でドットデータファイルをテキストに変換するためのものです。</translation>
    </message>
    <message>
        <source>One character per dot, 32 lines of 128.</source>
        <translation>1 ドットを 1 文字で表示します（128 文字の行を 32 行）。</translation>
    </message>
    <message>
        <source>%1 does not fit: its first %2 of %3 characters are already %4 dots wide%5; the sign is 128 dots wide</source>
        <translation type="vanished">%1は収まりません：%3 文字のうち最初の %2 文字だけで、幅が%5 %4 ドットになります。表示器の幅は 128 ドットです</translation>
    </message>
    <message>
        <source>the picture in a terminal</source>
        <translation>画像を端末に表示します</translation>
    </message>
    <message>
        <source>the dots that differ between two pictures</source>
        <translation>2 つの画像で違うドットを表示します</translation>
    </message>
    <message>
        <source>the bitmap fonts for layouts, their sizes and coverage</source>
        <translation>レイアウト用のビットマップフォントのサイズと収録範囲を表示します</translation>
    </message>
    <message>
        <source>a layout of text, shapes and pictures, in pages</source>
        <translation>文字、図形、画像のレイアウトからページごとの画像を作ります</translation>
    </message>
    <message>
        <source>a layout for every row of a list, all or none</source>
        <translation>一覧の行ごとにレイアウトから画像を作ります（全部か、何も作らないか）</translation>
    </message>
    <message>
        <source>a contact sheet of many pictures</source>
        <translation>多数の画像を並べた一覧画像を作ります</translation>
    </message>
    <message>
        <source>an animated GIF of pages, or of a scrolling text</source>
        <translation>ページやスクロールする文字のアニメーション GIF を作ります</translation>
    </message>
    <message>
        <source>A font by the name &apos;dotsign fonts&apos; lists, or a font file for FreeType (PCF, BDF, also gzipped). Give it more than once to fall back from one font to the next per character. The default is the Shinonome Gothic 16-dot half-width, katakana and kanji faces.</source>
        <translation>&apos;dotsign fonts&apos; に表示される名前のフォント、または FreeType で読み込めるフォントファイル（PCF、BDF、gzip 圧縮も可）。複数回指定すると、前のフォントにない文字を次のフォントから取ります。既定値は東雲ゴシック 16 ドットの半角、カタカナ、漢字のフォントです。</translation>
    </message>
    <message>
        <source>checked %1 of %2 rows</source>
        <translation>%2 行中 %1 行を確認しました</translation>
    </message>
    <message>
        <source>wrote %1 of %2 rows</source>
        <translation>%2 行中 %1 行を書き込みました</translation>
    </message>
    <message>
        <source>the output name &apos;%1&apos; is not a file name: give another -o</source>
        <translation type="vanished">出力名 &apos;%1&apos; はファイル名になりません：別の -o を指定してください</translation>
    </message>
    <message>
        <source>not installed: apt install %1</source>
        <translation>インストールされていません：apt install %1</translation>
    </message>
    <message>
        <source>cannot be used: %1</source>
        <translation>使えません：%1</translation>
    </message>
    <message>
        <source>the sheet would be %1 x %2 pixels, %3 million; one sheet has at most %4 million: give fewer pictures, a smaller --scale, or make several sheets</source>
        <translation>一覧画像が %1 x %2 ピクセル（%3 メガピクセル）になります。一覧画像 1 枚は %4 メガピクセルまでです：画像の数を減らすか、--scale を小さくするか、一覧画像を複数に分けてください</translation>
    </message>
    <message>
        <source>line %1 is not valid UTF-8: give the text in UTF-8</source>
        <translation>%1 行目は正しい UTF-8 ではありません：文字を UTF-8 で指定してください</translation>
    </message>
    <message>
        <source>--scroll is not valid UTF-8: give the text in UTF-8</source>
        <translation>--scroll の文字は正しい UTF-8 ではありません：文字を UTF-8 で指定してください</translation>
    </message>
    <message>
        <source>--frames is empty: give the folder for the frames</source>
        <translation>--frames が空です：フレームの書き込み先のフォルダーを指定してください</translation>
    </message>
    <message>
        <source>nothing written: %1 changed while it was read</source>
        <translation>何も書き込んでいません：%1 が読み込み中に変更されました</translation>
    </message>
    <message>
        <source>its name &apos;%1&apos; cannot name its files: %2</source>
        <translation>名前「%1」はファイル名に使えません：%2</translation>
    </message>
    <message>
        <source>its name &apos;%1&apos; is the name of row %2 as well</source>
        <translation>名前「%1」は %2 番目の行の名前と同じです</translation>
    </message>
    <message>
        <source>write into another folder with -d, or rename the row</source>
        <translation>-d で別のフォルダーに書き込むか、行の名前を変えてください</translation>
    </message>
    <message>
        <source>Let the list&apos;s values name pictures outside the layout&apos;s folder: an absolute path, or one that climbs out with &apos;..&apos;.</source>
        <translation>一覧の値で、レイアウトのフォルダーの外にある画像ファイルも指定できるようにします。絶対パスや、「..」でフォルダーの外へ出るパスです。</translation>
    </message>
    <message>
        <source>%1 has no rows: below the line that names its columns there is nothing to draw</source>
        <translation>%1 には行がありません：列の名前の行の下に、描くものがありません</translation>
    </message>
    <message>
        <source>-o is empty: give the name of the file to write</source>
        <translation>-o が空です：書き込むファイルの名前を指定してください</translation>
    </message>
    <message>
        <source>-%1 is empty: give a name</source>
        <translation>-%1 が空です：名前を指定してください</translation>
    </message>
    <message>
        <source>-o names a folder, not a file: %1</source>
        <translation>-o にファイルではなくフォルダーが指定されています：%1</translation>
    </message>
    <message>
        <source>cannot keep %1: %2</source>
        <translation>%1 の内容を一時ファイルに保存できません：%2</translation>
    </message>
    <message>
        <source>another dotsign is writing into %1</source>
        <translation>別の dotsign が %1 に書き込んでいます</translation>
    </message>
    <message>
        <source>give another -o</source>
        <translation>別の -o を指定してください</translation>
    </message>
    <message>
        <source>the output %1 would replace the input %2: %3</source>
        <translation>出力 %1 が入力 %2 を上書きしてしまいます：%3</translation>
    </message>
    <message>
        <source>Replace read-only files too.</source>
        <translation>読み取り専用のファイルも上書きします。</translation>
    </message>
    <message>
        <source>the output name &apos;%1&apos; cannot stand in a pages manifest: %2; give another -o</source>
        <translation>出力名「%1」はページ一覧ファイルに書けません：%2。別の -o を指定してください</translation>
    </message>
    <message>
        <source>it holds a control character</source>
        <translation>制御文字を含んでいます</translation>
    </message>
    <message>
        <source>it starts with a space</source>
        <translation>空白で始まっています</translation>
    </message>
    <message>
        <source>it ends with a space</source>
        <translation>空白で終わっています</translation>
    </message>
    <message>
        <source>%1… (%2 characters)</source>
        <translation>%1…（%2 文字）</translation>
    </message>
    <message>
        <source>cannot make the folder %1: %2</source>
        <translation>フォルダー %1 を作成できません：%2</translation>
    </message>
    <message>
        <source>%1 has %2 pages: a layout has at most %3</source>
        <translation>%1 には %2 ページあります：レイアウトは %3 ページまでです</translation>
    </message>
    <message>
        <source>%1 has %2 rows: a batch draws at most %3</source>
        <translation>%1 には %2 行あります：batch で描けるのは %3 行までです</translation>
    </message>
    <message>
        <source>%1 would make %2 files: one run writes at most %3</source>
        <translation>%1 からはファイルが %2 個できます：1 回の実行で書き込めるのは %3 個までです</translation>
    </message>
    <message>
        <source>the GIF would have %1 frames: a GIF has at most %2</source>
        <translation>GIF は %1 フレームになります：GIF は %2 フレームまでです</translation>
    </message>
    <message>
        <source>the GIF would be %1 x %2 pixels in %3 frames, %4 pixels in all: a GIF has at most %5 (a smaller --scale makes fewer)</source>
        <translation>GIF は %1 x %2 ピクセルの %3 フレーム、合計 %4 ピクセルになります：GIF は %5 ピクセルまでです（--scale を小さくすると減ります）</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>ほか %1 件</translation>
    </message>
    <message numerus="yes">
        <source>%n leftover temporary file(s) removed</source>
        <translation>
            <numerusform>残っていた一時ファイル %n 個を削除</numerusform>
        </translation>
    </message>
    <message>
        <source>dotsign: removed what an interrupted run left in %1: %2</source>
        <translation>dotsign: 中断された実行が %1 に残したものを片付けました：%2</translation>
    </message>
    <message>
        <source>dotsign: undid an interrupted write in %1: %2, %3</source>
        <translation>dotsign: %1 で中断された書き込みを取り消しました：%2、%3</translation>
    </message>
    <message numerus="yes">
        <source>%n earlier file(s) put back</source>
        <translation>
            <numerusform>元のファイル %n 個を復元</numerusform>
        </translation>
    </message>
    <message>
        <source>dotsign: finished an interrupted write in %1: %2, %3</source>
        <translation>dotsign: %1 で中断された書き込みを完了しました：%2、%3</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) put in place</source>
        <translation>
            <numerusform>新しいファイル %n 個を配置</numerusform>
        </translation>
    </message>
    <message>
        <source>interrupted by %1: %2
</source>
        <translation>%1 で中断されました：%2
</translation>
    </message>
    <message>
        <source>the new files were already in place</source>
        <translation>新しいファイルはすでに配置済みでした</translation>
    </message>
    <message>
        <source>nothing was written; the earlier files are as they were</source>
        <translation>何も書き込んでいません。元のファイルは変更されていません</translation>
    </message>
    <message>
        <source>out of memory
</source>
        <translation>メモリーが足りません
</translation>
    </message>
    <message>
        <source>%1:%2: byte %3 (%4) is not CP932 (Shift_JIS)</source>
        <translation>%1:%2: %3 バイト目（%4）は CP932（Shift_JIS）ではありません</translation>
    </message>
    <message>
        <source>%1:%2: byte %3 (%4) is not UTF-8, though the list begins with UTF-8&apos;s byte order mark</source>
        <translation>%1:%2: 一覧は UTF-8 のバイト順マークで始まっていますが、%3 バイト目（%4）が UTF-8 ではありません</translation>
    </message>
    <message>
        <source>%1:%2: byte %3 (%4) is not UTF-8</source>
        <translation>%1:%2: %3 バイト目（%4）は UTF-8 ではありません</translation>
    </message>
    <message>
        <source>%1 is not UTF-8; read it as CP932 (Shift_JIS)</source>
        <translation>%1 は UTF-8 ではないので、CP932（Shift_JIS）として読み込みます</translation>
    </message>
    <message>
        <source>%1:%2: byte %3 (%4) is neither UTF-8 nor CP932 (Shift_JIS); save the list as UTF-8</source>
        <translation>%1:%2: %3 バイト目（%4）は UTF-8 でも CP932（Shift_JIS）でもありません。一覧を UTF-8 で保存してください</translation>
    </message>
    <message>
        <source>%1:%2: byte %3 (%4) is not UTF-8, and %1:%5: byte %6 (%7) is not CP932 (Shift_JIS); save the list as UTF-8</source>
        <translation>%1:%2: %3 バイト目（%4）は UTF-8 ではなく、%1:%5: %6 バイト目（%7）は CP932（Shift_JIS）ではありません。一覧を UTF-8 で保存してください</translation>
    </message>
    <message>
        <source>How the list&apos;s text is encoded: utf-8, or cp932 for Shift_JIS as Japanese office programs save it. Without it, a list that is not UTF-8 but is CP932 is read as CP932, and dotsign says so.</source>
        <translation>一覧の文字コード：utf-8、または日本語のオフィスソフトが保存する Shift_JIS なら cp932。省略すると、UTF-8 ではなく CP932 として正しい一覧は CP932 として読み込み、そのことを表示します。</translation>
    </message>
    <message>
        <source>Draws a layout file: text boxes, lines, rectangles and pictures placed in dot coordinates, later elements over earlier ones. Text that does not fit its box is refused with the element, its width and the room it has, unless its fit rules let it scroll. One page is written as OUT.dat and its hex table OUT.txt; several pages as OUT-1.dat, OUT-1.txt, OUT-2.dat, ... and the manifest OUT.pages, one line &quot;OUT-N.dat DURATION_MS&quot; per page. A page whose text scrolls is written as its frames OUT-P-1.dat, OUT-P-2.dat, ..., each a line of the manifest. Pictures named in the layout are found beside it.</source>
        <translation type="vanished">レイアウトファイルを描きます。文字の枠、線、四角、画像をドット座標で置き、後の要素ほど上に描きます。枠に収まらない文字は、fit の規則でスクロールできる場合を除き、その要素と幅と空きを示してエラーにします。1 ページなら OUT.dat とその16進テーブル OUT.txt に、複数ページなら OUT-1.dat、OUT-1.txt、OUT-2.dat などとページ一覧ファイル OUT.pages（1 ページにつき 1 行の &quot;OUT-N.dat DURATION_MS&quot;）に書き込みます。文字がスクロールするページは、そのフレームを OUT-P-1.dat、OUT-P-2.dat などとして書き込み、フレームごとにページ一覧ファイルの 1 行にします。レイアウトで指定した画像ファイルは、レイアウトと同じフォルダーから探します。</translation>
    </message>
    <message>
        <source>%1 is neither a zip file nor a folder: give a GTFS feed as a .zip or as the folder of its .txt files</source>
        <translation>%1 は zip ファイルでもフォルダーでもありません：GTFS フィードは .zip か、その .txt ファイルを入れたフォルダーで指定してください</translation>
    </message>
    <message>
        <source>%1: %2 is larger than %3 MiB; a feed&apos;s file may hold at most that</source>
        <translation>%1 の %2 が大きすぎます：フィードのファイルは %3 MiB までです</translation>
    </message>
    <message>
        <source>%1: the zip&apos;s files would unpack to more than %2 GiB; a feed may hold at most that</source>
        <translation>%1 の中のファイルを展開すると %2 GiB を超えます：フィードはその大きさまでです</translation>
    </message>
    <message>
        <source>%1 has no %2: a GTFS feed needs routes.txt, trips.txt, stop_times.txt and stops.txt</source>
        <translation>%1 に %2 がありません：GTFS フィードには routes.txt、trips.txt、stop_times.txt、stops.txt が必要です</translation>
    </message>
    <message>
        <source>%1: %2 has no column &apos;%3&apos;</source>
        <translation>%1 の %2 に列「%3」がありません</translation>
    </message>
    <message>
        <source>%1, byte %2: the text is not UTF-8</source>
        <translation>%1、%2 バイト目：テキストが UTF-8 ではありません</translation>
    </message>
    <message>
        <source>%1: %2 is not a whole number</source>
        <translation>%1: %2 の値が整数ではありません</translation>
    </message>
    <message>
        <source>%1: the trip names the route &apos;%2&apos;, which routes.txt does not have</source>
        <translation type="vanished">%1: 便が路線「%2」を指していますが、routes.txt にその路線がありません</translation>
    </message>
    <message>
        <source>reading %1</source>
        <translation>%1 を読み込み中</translation>
    </message>
    <message>
        <source>the default layout cannot be read (line %1, column %2): %3; give one with --layout</source>
        <translation>組み込みのレイアウトを読み込めません（%1 行目 %2 桁目）：%3。--layout でレイアウトを指定してください</translation>
    </message>
    <message>
        <source>Draws every destination of a GTFS or GTFS-JP feed: each distinct trip headsign, each distinct stop headsign, and for a trip with neither its last stop. Each headsign is split into its route number, note, destination, suffix, via stops and platform note, with English from the feed&apos;s translations. Writes destinations.csv, one row a destination, and each destination&apos;s pages as batch draws that list: all or nothing. Correct a row by hand and run batch on the list with the same layout to draw it again.</source>
        <translation type="vanished">GTFS または GTFS-JP のフィードのすべての行先を描きます。行先とするのは、便の行先表示と停留所の行先表示のうち異なるものすべてと、どちらもない便の最後の停留所です。各行先表示は系統番号、注記、行先、接尾語、経由地、のりばの注記に分け、英語はフィードの翻訳から取ります。行先ごとに 1 行の一覧 destinations.csv と、batch がその一覧から描くのと同じ各行先のページを書き込みます。すべて書き込むか、何も書き込まないかのどちらかです。行を手で直し、同じレイアウトでその一覧に batch を実行すると、描き直せます。</translation>
    </message>
    <message>
        <source>Draw through this layout instead of the built-in one.</source>
        <translation>組み込みのレイアウトの代わりに、このレイアウトで画像を作ります。</translation>
    </message>
    <message>
        <source>Write a contact sheet of every page as well.</source>
        <translation type="vanished">すべてのページの一覧画像も書き込みます。</translation>
    </message>
    <message>
        <source>The language of the second page (default en; en takes en-US too).</source>
        <translation>2 ページ目の言語（既定値は en。en には en-US も含まれます）。</translation>
    </message>
    <message>
        <source>Print the built-in layout, to start one of your own.</source>
        <translation>組み込みのレイアウトを表示します。自分のレイアウトを作るときのひな形になります。</translation>
    </message>
    <message>
        <source>give the feed to read: a .zip or a folder</source>
        <translation>読み込むフィードを指定してください：.zip かフォルダーです</translation>
    </message>
    <message>
        <source>--lang takes a language tag such as en or zh-Hans, not &apos;%1&apos;</source>
        <translation>--lang には en や zh-Hans のような言語タグを指定してください（指定された値：「%1」）</translation>
    </message>
    <message>
        <source>dotsign feed: warning: %1: translations.txt has neither the columns trans_id, lang and translation nor table_name, field_name, language and translation; it is left out</source>
        <translation>dotsign feed: 警告：%1 の translations.txt には、列 trans_id、lang、translation も、列 table_name、field_name、language、translation もありません。translations.txt は使いません</translation>
    </message>
    <message>
        <source>%1 has no destinations: no trip shows a headsign or has stops</source>
        <translation>%1 には行先がありません：行先表示のある便も、停留所のある便もありません</translation>
    </message>
    <message>
        <source>the sheet would be %1 x %2 pixels; one sheet has at most %3 million: leave out --sheet, or draw sheets of parts of the list with dotsign sheet</source>
        <translation>一覧画像は %1 x %2 ピクセルになります。1 枚の一覧画像は %3 メガピクセルまでです：--sheet を省くか、dotsign sheet で一覧の一部ずつ一覧画像を作ってください</translation>
    </message>
    <message>
        <source>drew %1 of %2 destinations</source>
        <translation>%2 件中 %1 件の行先を画像にしました</translation>
    </message>
    <message>
        <source>destination %1 (%2, %3)</source>
        <translation>%1 番目の行先（%2、%3）</translation>
    </message>
    <message>
        <source>nothing written; %1 of %2 destinations do not fit:
  %3</source>
        <translation>何も書き込んでいません。%2 件の行先のうち %1 件が収まりません：
  %3</translation>
    </message>
    <message>
        <source>dotsign feed: %1 destinations, %2 trips, %3 with pages in %6, %4 condensed, %5 scrolling</source>
        <translation type="vanished">dotsign feed: 行先 %1 件、便 %2 本、%6 のページ付き %3 件、長体 %4 件、スクロール %5 件</translation>
    </message>
    <message>
        <source>its pages would make %1 frames in one manifest: a manifest lists at most %2, as many as one GIF plays (a higher speed makes fewer)</source>
        <translation>ページが 1 つのページ一覧ファイルで %1 フレームになります：ページ一覧ファイルに書けるのは、1 つの GIF が再生できるのと同じ %2 フレームまでです（スクロールを速くすると減ります）</translation>
    </message>
    <message>
        <source>every destination of a GTFS bus feed, drawn as batch draws</source>
        <translation>GTFS のバスのフィードのすべての行先を、batch と同じように画像にします</translation>
    </message>
    <message>
        <source>page %1 (line %2, column %3): %4</source>
        <translation>%1 ページ目（%2 行目 %3 桁目）：%4</translation>
    </message>
    <message>
        <source>the font is %1 dots high; the sign has %2 rows</source>
        <translation>フォントの高さが %1 ドットあり、表示器の高さ %2 ドットに収まりません</translation>
    </message>
    <message>
        <source>the font is %1 dots high; a band has %2 rows</source>
        <translation>フォントの高さが %1 ドットあり、1 段の高さ %2 ドットに収まりません</translation>
    </message>
    <message>
        <source>JIS X 0212 kanji %1</source>
        <translation>JIS X 0212 補助漢字 %1</translation>
    </message>
    <message>
        <source>line %1, column %2: %3</source>
        <translation>%1 行目 %2 桁目：%3</translation>
    </message>
    <message>
        <source>the font is %1 dots high at double size; the sign has %2 rows</source>
        <translation>フォントの高さが縦横 2 倍で %1 ドットあり、表示器の高さ %2 ドットに収まりません</translation>
    </message>
    <message>
        <source>Draws the layout once for every row of a comma-separated list whose first line names the columns: each {column} in the layout&apos;s texts and file names is that row&apos;s value ({{ and }} are braces). Each row&apos;s files are named from its name column, as compose names them from OUT: NAME.dat and NAME.txt, or for several pages NAME-1.dat, ...; and NAME.pages. Every row is laid out and checked before anything is written: when any does not fit, every failing row is reported and nothing is written.</source>
        <translation>カンマ区切りの一覧（最初の行が列の名前）の行ごとに、レイアウトから画像を 1 回ずつ作ります。レイアウトの文字とファイル名の中の {列} は、その行の値になります（{{ と }} は中かっこそのもの）。各行のファイルは名前の列から、compose が OUT から名付けるように名付けます：NAME.dat と NAME.txt、複数ページなら NAME-1.dat など、そしてどちらでも NAME.pages。書き込む前にすべての行をレイアウトして確かめ、収まらない行があれば、その行をすべて示して何も書き込みません。</translation>
    </message>
    <message>
        <source>nothing written; %1 of %2 rows failed:
  %3</source>
        <translation>何も書き込んでいません。%2 行のうち %1 行が失敗しました：
  %3</translation>
    </message>
    <message>
        <source>%1 is not a dot data file: it holds more than %2 bytes, and a dot data file holds exactly %2</source>
        <translation>%1 はドットデータファイルではありません：サイズが %2 バイトを超えていますが、ドットデータファイルはちょうど %2 バイトです</translation>
    </message>
    <message>
        <source>%1 is not a dot data file: it holds %2 bytes, and a dot data file holds exactly %3</source>
        <translation>%1 はドットデータファイルではありません：サイズは %2 バイトですが、ドットデータファイルはちょうど %3 バイトです</translation>
    </message>
    <message>
        <source>Write the dot data to OUT (- for standard output). Without it, %1&apos;s name with .dat in place of its extension, which replaces an existing file only with --force.</source>
        <translation>ドットデータを OUT に書き込みます（- は標準出力）。省略すると、%1 の拡張子を .dat に替えた名前になり、その名前のファイルがすでにあれば、--force を指定したときだけ上書きします。</translation>
    </message>
    <message>
        <source>%1 exists; use -o %1 or --force</source>
        <translation>%1 はすでにあります：上書きするには -o %1 か --force を指定してください</translation>
    </message>
    <message>
        <source>Draws a layout file: text boxes, lines, rectangles and pictures placed in dot coordinates, later elements over earlier ones. Text that does not fit its box is refused with the element, its width and the room it has, unless its fit rules let it scroll. One page is written as OUT.dat and its hex table OUT.txt, several pages as OUT-1.dat, OUT-1.txt, OUT-2.dat, ...; and the manifest OUT.pages, one line &quot;NAME.dat DURATION_MS&quot; per page. A page whose text scrolls is written as its frames OUT-P-1.dat, OUT-P-2.dat, ..., each a line of the manifest. Pictures named in the layout are found beside it.</source>
        <translation type="vanished">レイアウトファイルを描きます。文字の枠・線・四角・画像をドット座標に置き、後の要素を前の要素の上に描きます。枠に収まらない文字は、fit の規則でスクロールできるときを除き、その要素と幅と空きを示して受け付けません。1 ページなら OUT.dat とその16進テーブル OUT.txt に、複数ページなら OUT-1.dat、OUT-1.txt、OUT-2.dat などに書き込み、どちらでもページ一覧ファイル OUT.pages（1 ページ 1 行の &quot;NAME.dat DURATION_MS&quot;）を書き込みます。文字がスクロールするページは、そのフレーム OUT-P-1.dat、OUT-P-2.dat などとして書き込み、フレームごとにページ一覧ファイルの 1 行にします。レイアウトで名前を挙げた画像は、レイアウトの隣で探します。</translation>
    </message>
    <message>
        <source>1 dot differs</source>
        <translation>異なるドット：1 個</translation>
    </message>
    <message>
        <source>%1 dots differ</source>
        <translation>異なるドット：%1 個</translation>
    </message>
    <message>
        <source>%1 has more than %2 destinations: a feed makes at most %2</source>
        <translation>%1 には行先が %2 件より多くあります：フィードから作れる行先は %2 件までです</translation>
    </message>
    <message>
        <source>%1 has more than %2 destinations, the next one on line %3 of %4: a feed makes at most %2</source>
        <translation>%1 には行先が %2 件より多くあります（次の行先は %4 の %3 行目）：フィードから作れる行先は %2 件までです</translation>
    </message>
    <message>
        <source>checked %1 of %2 destinations</source>
        <translation>%2 件中 %1 件の行先を確認しました</translation>
    </message>
    <message>
        <source>its pages would make %1 frames in one manifest: a manifest lists at most %2, as many as one GIF plays (a layout given with --layout whose texts scroll faster makes fewer)</source>
        <translation>ページが 1 つのページ一覧ファイルで %1 フレームになります：ページ一覧ファイルに書けるのは、1 つの GIF が再生できるのと同じ %2 フレームまでです（文字のスクロールが速いレイアウトを --layout で指定すると減ります）</translation>
    </message>
    <message>
        <source>its row of %1 would be %2 bytes long: batch reads a row of at most %3</source>
        <translation>%1 のこの行先の行は %2 バイトになります：batch が読める行は %3 バイトまでです</translation>
    </message>
    <message>
        <source>nothing written; %1 of %2 destinations failed:
  %3</source>
        <translation>何も書き込んでいません。%2 件の行先のうち %1 件が失敗しました：
  %3</translation>
    </message>
    <message>
        <source>%1 would make %2 files, with the frames of its scrolling texts: one run writes at most %3 (a layout given with --layout whose texts scroll faster makes fewer)</source>
        <translation>%1 からは、スクロールする文字のフレームを含めてファイルが %2 個できます：1 回の実行で書き込めるのは %3 個までです（文字のスクロールが速いレイアウトを --layout で指定すると減ります）</translation>
    </message>
    <message>
        <source>%1 would make a %2 of %3 bytes: batch reads a list of at most %4</source>
        <translation>%1 からは %3 バイトの %2 ができます：batch が読める一覧は %4 バイトまでです</translation>
    </message>
    <message>
        <source>%1 holds a table twice, as &apos;%2&apos; (its file %3) and as &apos;%4&apos; (its file %5), and either could be the feed&apos;s: give a zip that holds one of them</source>
        <translation>%1 には同じテーブルが「%2」（%3 番目のファイル）と「%4」（%5 番目のファイル）の 2 つあり、どちらがフィードのものか決められません：片方だけを入れた zip を指定してください</translation>
    </message>
    <message>
        <source>%1, byte %2: a byte order mark (U+FEFF) inside the file, where only its start may have one; are two files joined into one?</source>
        <translation>%1、%2 バイト目：ファイルの途中にバイト順マーク（U+FEFF）があります。バイト順マークを置けるのはファイルの先頭だけです。2 つのファイルがつながっていませんか？</translation>
    </message>
    <message>
        <source>write into another folder with -d</source>
        <translation>-d で別のフォルダーに書き込んでください</translation>
    </message>
    <message>
        <source>give --sheet another name</source>
        <translation>--sheet に別の名前を指定してください</translation>
    </message>
    <message>
        <source>the output %1 would be one of the %2 files of the input folder %3: %4</source>
        <translation>出力 %1 が、入力のフォルダー %3 にある %2 ファイルの 1 つになってしまいます：%4</translation>
    </message>
    <message>
        <source>Write a contact sheet of every page as well, a page whose text scrolls with a blue border; as SHEET-1.png, SHEET-2.png, ... when it is more than 16000 pixels high.</source>
        <translation>すべてのページの一覧画像も書き込みます。文字がスクロールするページには青い枠を付けます。高さが 16000 ピクセルを超えるときは、SHEET-1.png、SHEET-2.png などに分けて書き込みます。</translation>
    </message>
    <message>
        <source>Draws a contact sheet: every dot data file rendered as the lit sign, its file name under it, in a grid from left to right and top to bottom. The review picture of a whole route. A frame of a scrolling page (a file that the manifest beside it lists as one) has a blue border and a note saying that it scrolls. A sheet more than 16000 pixels high is written as OUT-1.png, OUT-2.png, ..., each of whole rows of pictures; the files of an earlier sheet of the name that the new one does not write again are removed.</source>
        <translation>一覧画像を作ります。各ドットデータファイルを点灯した表示器のように描いてその下にファイル名を付け、左から右、上から下へ格子状に並べます。路線全体を見直すための画像です。スクロールするページのフレーム（隣のページ一覧ファイルがそう示すファイル）には、青い枠とスクロールすることを示す注記を付けます。高さが 16000 ピクセルを超える一覧画像は、画像の行の区切りで OUT-1.png、OUT-2.png などに分けて書き込みます。同じ名前の前の一覧画像のファイルのうち、新しい一覧画像が書き込まないものは削除します。</translation>
    </message>
    <message>
        <source>a row of the sheet would be %1 x %2 pixels, %3 million; a row has at most %4 million: give fewer --columns or a smaller --scale</source>
        <translation>一覧画像の 1 行が %1 x %2 ピクセル（%3 メガピクセル）になります。1 行は %4 メガピクセルまでです：--columns を減らすか、--scale を小さくしてください</translation>
    </message>
    <message>
        <source>the sheet would be %1 pixels high, %2 files of at most %3: standard output takes one; give the PNG&apos;s name with -o OUT.png</source>
        <translation>一覧画像の高さが %1 ピクセルになり、高さ %3 ピクセルまでのファイル %2 個に分かれます。標準出力には 1 個しか書き込めません：PNG ファイルの名前を -o OUT.png で指定してください</translation>
    </message>
    <message>
        <source>scrolls</source>
        <translation>スクロール</translation>
    </message>
    <message>
        <source>Finishes a write into FOLDER that was interrupted (the program killed, the power lost), as the next write into the folder would, or with --undo puts the earlier files back. Where the write&apos;s journal (.dotsign-journal) is damaged, its own leftover files are used: their names say which file each one belongs to. Only your own files are touched; what cannot be told apart is left as it is.</source>
        <translation>FOLDER への書き込みが中断されたとき（プログラムの強制終了、停電など）に、次の書き込みと同じようにそれを完了します。--undo を指定すると元のファイルに戻します。書き込みのジャーナル（.dotsign-journal）が壊れているときは、その書き込みが残したファイルを使います。それぞれの名前から、どのファイルのものかがわかります。触れるのは自分のファイルだけで、区別できないものはそのまま残します。</translation>
    </message>
    <message>
        <source>Put the earlier files back instead of finishing the write.</source>
        <translation>書き込みを完了する代わりに、元のファイルに戻します。</translation>
    </message>
    <message>
        <source>cannot recover %1: %2</source>
        <translation>%1 を復旧できません：%2</translation>
    </message>
    <message>
        <source>dotsign recover: nothing to recover in %1
</source>
        <translation>dotsign recover: %1 に復旧するものはありません
</translation>
    </message>
    <message>
        <source>finishes or undoes a write into a folder that was interrupted</source>
        <translation type="vanished">中断されたフォルダーへの書き込みを完了するか、取り消します</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>他のユーザーのファイルです</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>it is the journal of another folder</source>
        <translation>別のフォルダーのジャーナルです</translation>
    </message>
    <message>
        <source>it cannot be used as the lock</source>
        <translation>ロックとして使えません</translation>
    </message>
    <message>
        <source>dotsign: left %1 alone: %2
</source>
        <translation>dotsign: %1 には手を付けていません：%2
</translation>
    </message>
    <message>
        <source>dotsign: removed the damaged journal %1
</source>
        <translation>dotsign: 壊れたジャーナル %1 を削除しました
</translation>
    </message>
    <message>
        <source>dotsign feed: note: %1: %2:%3: %4</source>
        <translation>dotsign feed: 備考：%1: %2:%3: %4</translation>
    </message>
    <message>
        <source>dotsign feed: %1 destinations, %2 trips, %3 with pages in %4; with a page condensed %5, on two lines %6, abbreviated %7, shortened %8, scrolling %9</source>
        <translation>dotsign feed: 行先 %1 件、便 %2 本、%4 のページもある行先 %3 件。長体のページがある行先 %5 件、2 行 %6 件、略称 %7 件、経由地の省略 %8 件、スクロール %9 件</translation>
    </message>
    <message>
        <source>Unpack the fonts for this run only, without reading or writing the font cache.</source>
        <translation>フォントのキャッシュを読みも書きもせず、この実行のためだけにフォントを展開します。</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>オプション「%1」はありません</translation>
    </message>
    <message>
        <source>Shows a dot data file in a terminal: two rows of dots per line in half blocks of the dots&apos; true colours. Into a pipe or a file, and with --ascii, one character per dot instead: &apos;.&apos; off, &apos;G&apos; green, &apos;R&apos; red, &apos;O&apos; orange; for logs, and for git diff as the text conversion of dot data files.</source>
        <translation>ドットデータファイルを端末に表示します。上下半分のブロック文字をドットのトゥルーカラーで塗り分け、1 行に 2 行分のドットを表示します。パイプやファイルへの出力と --ascii では、代わりに 1 ドットを 1 文字（&apos;.&apos; は消灯、&apos;G&apos; は緑、&apos;R&apos; は赤、&apos;O&apos; は橙）で表示します。ログ用や、git diff でドットデータファイルをテキストに変換するためのものです。</translation>
    </message>
    <message>
        <source>Write a scrolling page as one dot data file a frame, NAME-P-1.dat, NAME-P-2.dat, ..., for a sign that plays only frames, instead of its still picture and its strips.</source>
        <translation>文字がスクロールするページを、静止画像と帯画像ではなく、フレームごとに 1 つのドットデータファイル NAME-P-1.dat、NAME-P-2.dat などとして書き込みます。フレームしか再生できない表示器のためのオプションです。</translation>
    </message>
    <message>
        <source>%1:%2: expected %3</source>
        <translation>%1:%2: %3 の形式で書いてください</translation>
    </message>
    <message>
        <source>%1: the scroll of &apos;%2&apos; has no box</source>
        <translation>%1: ページ「%2」のスクロールに枠（box）がありません</translation>
    </message>
    <message>
        <source>%1: the scroll of &apos;%2&apos; needs %3 strip files for its box at [%4, %5], not %6</source>
        <translation>%1: ページ「%2」のスクロールの [%4, %5] の枠には帯画像ファイルが %3 個必要ですが、%6 個です</translation>
    </message>
    <message>
        <source>%1: the scroll of &apos;%2&apos; lasts %3 ms, not the %4 ms of its line</source>
        <translation>%1: ページ「%2」のスクロールの長さは %3 ms で、その行の %4 ms と合いません</translation>
    </message>
    <message>
        <source>Draws a layout file: text boxes, lines, rectangles and pictures placed in dot coordinates, later elements over earlier ones. Text that does not fit its box is refused with the element, its width and the room it has, unless its fit rules let it scroll. One page is written as OUT.dat and its hex table OUT.txt, several pages as OUT-1.dat, OUT-1.txt, OUT-2.dat, ...; and the manifest OUT.pages, one line &quot;NAME.dat DURATION_MS&quot; per page. A page whose text scrolls is written as its still picture OUT-P.dat and the strips of its moving text, OUT-P-strip-1.dat, ..., with the scroll on the lines under the page&apos;s in the manifest; with --scroll-frames, as its frames OUT-P-1.dat, OUT-P-2.dat, ..., each a line of the manifest. Pictures named in the layout are found beside it.</source>
        <translation>レイアウトファイルから画像を作ります。文字の枠・線・四角・画像をドット座標に置き、後の要素を前の要素の上に描きます。枠に収まらない文字は、fit の規則でスクロールできるときを除き、その要素と幅と空きを示してエラーにします。1 ページなら OUT.dat とその16進テーブル OUT.txt に、複数ページなら OUT-1.dat、OUT-1.txt、OUT-2.dat などに書き込み、どちらでもページ一覧ファイル OUT.pages（1 ページ 1 行の &quot;NAME.dat DURATION_MS&quot;）を書き込みます。文字がスクロールするページは、静止画像 OUT-P.dat と動く文字の帯画像 OUT-P-strip-1.dat などとして書き込み、ページ一覧ファイルのそのページの行の下にスクロールを書きます。--scroll-frames を指定すると、そのフレーム OUT-P-1.dat、OUT-P-2.dat などとして書き込み、フレームごとにページ一覧ファイルの 1 行にします。レイアウトで名前を挙げた画像は、レイアウトの隣で探します。</translation>
    </message>
    <message>
        <source>The colour a green dot lights, RRGGBB in hex (default %1).</source>
        <translation>緑のドットを点灯する色を 16 進数の RRGGBB で指定します（既定値は %1）。</translation>
    </message>
    <message>
        <source>The colour a red dot lights, RRGGBB in hex (default %1).</source>
        <translation>赤のドットを点灯する色を 16 進数の RRGGBB で指定します（既定値は %1）。</translation>
    </message>
    <message>
        <source>The colour an orange dot lights, RRGGBB in hex (default %1).</source>
        <translation>橙のドットを点灯する色を 16 進数の RRGGBB で指定します（既定値は %1）。</translation>
    </message>
    <message>
        <source>--%1 takes six hex digits RRGGBB, such as FF9900, not &apos;%2&apos;</source>
        <translation>--%1 には FF9900 のような 6 桁の 16 進数 RRGGBB を指定してください（指定された値：「%2」）</translation>
    </message>
    <message>
        <source>%1:%2: the code &apos;%3&apos; is not a whole number of 0 to %4</source>
        <translation>%1:%2：行先番号「%3」は 0 から %4 までの整数ではありません</translation>
    </message>
    <message>
        <source>%1 holds neither %2 nor any .pages manifest</source>
        <translation>%1 には %2 もページ一覧ファイル（.pages）もありません</translation>
    </message>
    <message>
        <source>%1 has no column &apos;name&apos;</source>
        <translation>%1 に列「name」がありません</translation>
    </message>
    <message>
        <source>%1 lists no destinations</source>
        <translation>%1 には行先が 1 つもありません</translation>
    </message>
    <message>
        <source>destination &apos;%1&apos;</source>
        <translation>行先「%1」</translation>
    </message>
    <message>
        <source>destination %1 (&apos;%2&apos;)</source>
        <translation>行先 %1（「%2」）</translation>
    </message>
    <message>
        <source>--offset takes X,Y or X,Y,Z, not &apos;%1&apos;</source>
        <translation>--offset には「%1」ではなく X,Y か X,Y,Z を指定してください</translation>
    </message>
    <message>
        <source>the bus %1 has closed; the sign keeps what it shows</source>
        <translation>バス %1 が閉じられました。表示器は今の表示を続けます</translation>
    </message>
    <message>
        <source>cannot read the bus %1: %2; the sign keeps what it shows</source>
        <translation>バス %1 を読み込めません：%2。表示器は今の表示を続けます</translation>
    </message>
    <message numerus="yes">
        <source>ignored a telegram whose checksum is wrong (%n ignored so far)</source>
        <translation>
            <numerusform>チェックサムの誤った電文を無視しました（これまでに %n 件を無視）</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ignored a telegram that is not well formed (%n ignored so far)</source>
        <translation>
            <numerusform>形式の正しくない電文を無視しました（これまでに %n 件を無視）</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 stays</source>
        <translation>%1 のままです</translation>
    </message>
    <message>
        <source>the sign stays dark</source>
        <translation>表示器は消灯したままです</translation>
    </message>
    <message>
        <source>cannot play %1: %2; %3</source>
        <translation>%1 を再生できません：%2。%3</translation>
    </message>
    <message>
        <source>the bus asks for destination %1, which the set does not have; %2</source>
        <translation>バスが行先 %1 を指定しましたが、その行先はありません。%2</translation>
    </message>
    <message>
        <source>the bus names line %1, the route of no destination; the destinations play as their codes say</source>
        <translation>バスが系統 %1 を指定しましたが、その系統番号の行先はありません。行先は行先番号のとおりに再生します</translation>
    </message>
    <message>
        <source>only one --to can be standard output (- or terminal)</source>
        <translation>標準出力に出力できる --to は 1 つだけです（- か terminal）</translation>
    </message>
    <message>
        <source>raw frames are binary: send standard output into a pipe, or play with --to terminal</source>
        <translation>生のフレームはバイナリです：標準出力をパイプにリダイレクトするか、--to terminal で再生してください</translation>
    </message>
    <message>
        <source>--to takes -, terminal or HOST[:PORT] with a port of 1 to 65535, not &apos;%1&apos;</source>
        <translation>--to には「%1」ではなく、-、terminal、またはポートが 1 から 65535 の HOST[:PORT] を指定してください</translation>
    </message>
    <message>
        <source>--offset places the picture on a panel on the network: give --to HOST[:PORT] with it</source>
        <translation>--offset はネットワーク上のパネルでの表示位置です：--to HOST[:PORT] と一緒に指定してください</translation>
    </message>
    <message>
        <source>Where the frames go: terminal (the default), - for raw RGB on standard output (128 x 32 x 3 bytes a frame), or HOST[:PORT] for a panel on the network (UDP, port 1337 unless given). More than once for several.</source>
        <translation>フレームの出力先：terminal（既定値）、標準出力に生の RGB を書き込む -（1 フレーム 128 x 32 x 3 バイト）、またはネットワーク上のパネルの HOST[:PORT]（UDP。ポートの既定値は 1337）。複数指定すると、そのすべてに出力します。</translation>
    </message>
    <message>
        <source>Where a network panel shows the picture: its column, row and layer (default 0).</source>
        <translation>ネットワーク上のパネルでの表示位置：列、行、レイヤー（既定値は 0）。</translation>
    </message>
    <message>
        <source>Play only this destination: its code from destinations.csv, or its name.</source>
        <translation>この行先だけを再生します。destinations.csv の行先番号か名前で指定します。</translation>
    </message>
    <message>
        <source>Play over and over until stopped.</source>
        <translation>止めるまで繰り返し再生します。</translation>
    </message>
    <message>
        <source>Read the destination and line telegrams of the vehicle&apos;s bus from this serial device (1200 baud, 7 data bits, even parity, 2 stop bits) and play the destination they name, over and over; the sign is dark until the first unless --destination gives one.</source>
        <translation>このシリアルデバイス（1200 ボー、データ 7 ビット、偶数パリティ、ストップ 2 ビット）から車両のバスの行先電文と系統電文を読み、指定された行先を繰り返し再生します。最初の電文までは、--destination を指定しない限り表示器は消灯しています。</translation>
    </message>
    <message>
        <source>--listen is empty: give the serial device</source>
        <translation>--listen が空です：シリアルデバイスを指定してください</translation>
    </message>
    <message>
        <source>no destination has the code or name &apos;%1&apos;</source>
        <translation>行先番号か名前が「%1」の行先はありません</translation>
    </message>
    <message>
        <source>destinations played in real time to a panel, a pipe or the terminal, as the vehicle&apos;s bus asks</source>
        <translation>行先をパネル、パイプ、端末に実時間で表示し、車両のバスからの指定に応えます</translation>
    </message>
    <message>
        <source>--%1 takes %2 for each panel, one value for both or two separated by a comma, not &apos;%3&apos;</source>
        <translation>--%1 にはパネルごとに %2 のいずれかを、両方に 1 つか、コンマで区切って 2 つ指定してください（指定された値：「%3」）</translation>
    </message>
    <message>
        <source>--%1 has %2 values: the sign has two panels</source>
        <translation>--%1 に値が %2 個あります：表示器のパネルは 2 枚です</translation>
    </message>
    <message>
        <source>--panel-rotate turns one panel a quarter and not the other: the two panels make one image only when both are turned 90 or 270, or neither is</source>
        <translation>--panel-rotate で一方のパネルだけを 90 度単位で回しています：2 枚のパネルが 1 つの画像になるのは、両方を 90 か 270 回すか、どちらも回さないときだけです</translation>
    </message>
    <message>
        <source>--colours takes green, red and orange, each at most once, separated by commas, not &apos;%1&apos;</source>
        <translation>--colours には green、red、orange をそれぞれ 1 回まで、コンマで区切って指定してください（指定された値：「%1」）</translation>
    </message>
    <message>
        <source>an XBM image holds the xbm layout, not %1: leave --layout out or give --format c or raw</source>
        <translation>XBM 画像に入るのは xbm 配置だけで、%1 は入りません：--layout を省くか、--format c か raw を指定してください</translation>
    </message>
    <message>
        <source>--colours picks the arrays of the bitmap and xbm layouts; an RGB layout has one array with every colour</source>
        <translation>--colours は bitmap 配置と xbm 配置の配列を選ぶものです。RGB の配置は全部の色を 1 つの配列に持ちます</translation>
    </message>
    <message>
        <source>an XBM image holds one colour: pick it with --colours green, red or orange</source>
        <translation>XBM 画像に入るのは 1 色だけです：--colours で green、red、orange のどれかを選んでください</translation>
    </message>
    <message>
        <source>--name takes a C identifier (letters, digits and underscores, not starting with a digit), not &apos;%1&apos;</source>
        <translation>--name には C の識別子（英字、数字、下線。数字では始まらないもの）を指定してください（指定された値：「%1」）</translation>
    </message>
    <message>
        <source>Writes pictures in the layout an LED-panel graphics library draws from, for firmware: dot data files, or every frame a manifest plays with its duration, scrolls included. The sign is two 64 x 32 panels, chained or stacked, each of them turned or mirrored as it is built. Layouts: bitmap, one bit a dot, the most significant bit first, each row a whole number of bytes, an array for each colour (as the usual drawBitmap call takes it); xbm, the same with the least significant bit first; rgb565, 16 bits a dot (drawRGBBitmap); rgb888, three bytes a dot.</source>
        <translation type="vanished">LED パネルのグラフィックライブラリが描画に使う配置で、ファームウェア向けに画像を書き込みます。入力はドットデータファイルか、ページ一覧ファイルが再生するすべてのフレーム（スクロールを含む）とその表示時間です。表示器は 64 x 32 のパネル 2 枚を横につなぐか縦に積んだもので、パネルごとに組み付けのとおり回転や反転ができます。配置：bitmap は 1 ドット 1 ビットで最上位ビットが先、各行はバイト単位で、色ごとに配列が 1 つ（よくある drawBitmap 呼び出しの形）。xbm は同じ形で最下位ビットが先。rgb565 は 1 ドット 16 ビット（drawRGBBitmap）。rgb888 は 1 ドット 3 バイトです。</translation>
    </message>
    <message>
        <source>Write to OUT (- for standard output). Required.</source>
        <translation>OUT に書き込みます（- は標準出力）。必須です。</translation>
    </message>
    <message>
        <source>The layout of the dots (default bitmap).</source>
        <translation>ドットの配置（既定値は bitmap）。</translation>
    </message>
    <message>
        <source>A C header with an array for each frame and colour, a table of the frames and their durations; raw bytes, frame after frame (RGB565 low byte first); or an XBM image of one frame and colour (default c).</source>
        <translation>フレームと色ごとの配列、フレームのテーブルと表示時間のテーブルを持つ C ヘッダー。フレームを順に並べた生のバイト列（RGB565 は下位バイトが先）。または 1 フレーム 1 色の XBM 画像（既定値は c）。</translation>
    </message>
    <message>
        <source>The colours whose arrays the bitmap and xbm layouts write, in this order (default green,red,orange).</source>
        <translation>bitmap 配置と xbm 配置で配列を書き込む色。この順に書き込みます（既定値は green、red、orange の 3 色をこの順に）。</translation>
    </message>
    <message>
        <source>The C name the arrays start with (default OUT&apos;s file name without its extension).</source>
        <translation>配列の C の名前の先頭（既定値は OUT のファイル名から拡張子を除いたもの）。</translation>
    </message>
    <message>
        <source>The second panel to the right of the first (a 128 x 32 image) or below it (64 x 64) (default chain).</source>
        <translation>2 枚目のパネルを 1 枚目の右（128 x 32 の画像）か下（64 x 64）に置きます（既定値は chain）。</translation>
    </message>
    <message>
        <source>The half of the picture the first panel shows (default left).</source>
        <translation>1 枚目のパネルに表示する画像の半分（既定値は left）。</translation>
    </message>
    <message>
        <source>Turn each panel&apos;s half clockwise by 0, 90, 180 or 270 degrees: one value for both panels, or two (default 0).</source>
        <translation>各パネルの半分を時計回りに 0、90、180、270 度回します。両方のパネルに 1 つか、2 つ指定します（既定値は 0）。</translation>
    </message>
    <message>
        <source>Mirror each panel&apos;s half, before it is turned: none, x (left to right) or y (top to bottom) (default none).</source>
        <translation>各パネルの半分を、回す前に反転します：none、x（左右）、y（上下）（既定値は none）。</translation>
    </message>
    <message>
        <source>give the output with -o OUT (- for standard output)</source>
        <translation>出力を -o OUT で指定してください（- は標準出力）</translation>
    </message>
    <message>
        <source>give the dot data files or manifests to export</source>
        <translation>書き出すドットデータファイルかページ一覧ファイルを指定してください</translation>
    </message>
    <message>
        <source>raw bytes are binary: give -o OUT.bin, or send standard output to a file or a pipe</source>
        <translation>生のバイト列はバイナリです：-o OUT.bin を指定するか、標準出力をファイルかパイプにリダイレクトしてください</translation>
    </message>
    <message>
        <source>an XBM image holds one picture, and these play %1 frames: give one dot data file, or --format c or raw</source>
        <translation>XBM 画像に入る画像は 1 つですが、この入力は %1 フレームを再生します：ドットデータファイルを 1 つ指定するか、--format c か raw を指定してください</translation>
    </message>
    <message>
        <source>the export would have %1 frames: an export has at most %2, as many as one GIF plays</source>
        <translation>書き出しは %1 フレームになります：1 回の書き出しは、1 つの GIF が再生できるのと同じ %2 フレームまでです</translation>
    </message>
    <message>
        <source>the export&apos;s arrays would hold %1 bytes: an export holds at most %2 (a layout of one bit a dot makes fewer)</source>
        <translation>書き出しの配列は %1 バイトになります：1 回の書き出しは %2 バイトまでです（1 ドット 1 ビットの配置にすると減ります）</translation>
    </message>
    <message>
        <source>pictures in the layouts of LED-panel graphics libraries</source>
        <translation>LED パネルのグラフィックライブラリが描画に使う配置で画像を書き出します</translation>
    </message>
    <message>
        <source>%1: the code &apos;%2&apos; is not a whole number from 1 to %3</source>
        <translation>%1：行先番号「%2」は 1 から %3 までの整数ではありません</translation>
    </message>
    <message>
        <source>%1 has no column &apos;name&apos;: give the list that feed or batch drew the folder&apos;s pages from</source>
        <translation>%1 に列「name」がありません：feed か batch がそのフォルダーのページを描いたときの一覧を指定してください</translation>
    </message>
    <message>
        <source>%1: the row names &apos;%2&apos;, but %3 has no %4</source>
        <translation>%1：この行は「%2」を挙げていますが、%3 に %4 がありません</translation>
    </message>
    <message>
        <source>cannot read the folder %1</source>
        <translation>フォルダー %1 を読み込めません</translation>
    </message>
    <message>
        <source>%1 has neither %2 nor any .pages manifest</source>
        <translation>%1 には %2 も .pages のページ一覧ファイルもありません</translation>
    </message>
    <message>
        <source>%1 is neither a folder nor a .pages manifest: give the folder that feed or batch wrote, or manifests</source>
        <translation>%1 はフォルダーでも .pages のページ一覧ファイルでもありません：feed か batch が書き込んだフォルダーか、ページ一覧ファイルを指定してください</translation>
    </message>
    <message>
        <source>%1 and %2 both have the code %3: each destination needs a code of its own</source>
        <translation>%1 と %2 の行先番号がどちらも %3 です：行先ごとに別の行先番号が必要です</translation>
    </message>
    <message>
        <source>%1: no code is left after %2</source>
        <translation>%1：%2 より後の行先番号が残っていません</translation>
    </message>
    <message>
        <source>%1 %2: %3 pages, %4 frames</source>
        <translation>%1 %2：%3 ページ、%4 フレーム</translation>
    </message>
    <message>
        <source>%1: %2 destinations, %3 frames; the checksum and every picture are sound</source>
        <translation>%1：行先 %2 件、%3 フレーム。チェックサムもすべての画像も正常です</translation>
    </message>
    <message>
        <source>Puts every destination of a set in one file for a sign&apos;s firmware: the folder that feed or batch wrote (its destinations.csv gives each destination&apos;s name, code and texts) or manifests (.pages). The bundle holds each destination&apos;s pages with their durations, its still pictures and scrolls, every distinct picture once and compressed, and an index by destination code; docs/bundle.md describes it. With --header, the same bytes as a C array for firmware that compiles its data in.</source>
        <translation>一式の行先をすべて、表示器のファームウェア用の 1 つのファイルにまとめます。入力は feed か batch が書き込んだフォルダー（その destinations.csv から各行先の名前、行先番号、文字を読み込みます）か、ページ一覧ファイル（.pages）です。バンドルには、各行先のページとその表示時間、静止画像とスクロール、行先番号の索引が入ります。同じ画像は 1 回だけ、圧縮して入れます。形式は docs/bundle.md に書いてあります。--header を指定すると、データを組み込んでコンパイルするファームウェアのために、同じバイト列を C の配列としても書き込みます。</translation>
    </message>
    <message>
        <source>The name of the header&apos;s array (default: from the header&apos;s file name).</source>
        <translation>ヘッダーの配列の名前（既定値はヘッダーのファイル名から作ります）。</translation>
    </message>
    <message>
        <source>Read a bundle through, every frame of every destination, and list its destinations.</source>
        <translation>バンドルを、すべての行先のすべてのフレームまで読み通し、その行先を一覧表示します。</translation>
    </message>
    <message>
        <source>--check takes one bundle and writes nothing</source>
        <translation>--check にはバンドルを 1 つだけ指定してください。何も書き込みません</translation>
    </message>
    <message>
        <source>give the folder that feed or batch wrote, or manifests</source>
        <translation>feed か batch が書き込んだフォルダーか、ページ一覧ファイルを指定してください</translation>
    </message>
    <message>
        <source>give the bundle&apos;s name with -o OUT.bundle, or --header OUT.h</source>
        <translation>バンドルの名前を -o OUT.bundle か --header OUT.h で指定してください</translation>
    </message>
    <message>
        <source>give --header another name</source>
        <translation>--header に別の名前を指定してください</translation>
    </message>
    <message>
        <source>--symbol takes a C identifier (letters, digits and _, not first a digit nor _), not &apos;%1&apos;</source>
        <translation>--symbol には C の識別子（英字、数字、_ からなり、先頭は数字でも _ でもないもの）を指定してください（指定された値：「%1」）</translation>
    </message>
    <message>
        <source>--symbol names the array of --header: give --header too</source>
        <translation>--symbol は --header の配列の名前です：--header も指定してください</translation>
    </message>
    <message>
        <source>%1 lists %2 pages: a destination of a bundle has at most %3</source>
        <translation>%1 には %2 ページあります：バンドルの 1 つの行先に入れられるのは %3 ページまでです</translation>
    </message>
    <message>
        <source>write the bundle elsewhere</source>
        <translation>バンドルは別の場所に書き込んでください</translation>
    </message>
    <message>
        <source>the bundle would be larger than 4 GiB, as large as a bundle can be: bundle fewer destinations at a time</source>
        <translation>バンドルが、バンドルの上限である 4 GiB を超えてしまいます：一度にまとめる行先を減らしてください</translation>
    </message>
    <message>
        <source>dotsign bundle: %1 destinations, %2 pages, %3 pictures of which %4 distinct, stored in %5 bytes; %6 bytes in all</source>
        <translation>dotsign bundle: 行先 %1 件、%2 ページ、画像 %3 枚（異なるもの %4 枚を %5 バイトで格納）。全体で %6 バイト</translation>
    </message>
    <message>
        <source>%1 is cut short: it holds fewer bytes than its bundle</source>
        <translation>%1 は途中で切れています：バンドルのバイト数より短いです</translation>
    </message>
    <message>
        <source>%1 is not a bundle of dotsign</source>
        <translation>%1 は dotsign のバンドルではありません</translation>
    </message>
    <message>
        <source>%1 is a bundle of a newer format than this dotsign reads: play it with a newer dotsign</source>
        <translation>%1 は、この dotsign が読める形式より新しい形式のバンドルです：新しい dotsign で再生してください</translation>
    </message>
    <message>
        <source>%1 is damaged: its checksum does not match its bytes</source>
        <translation>%1 は壊れています：チェックサムが中身と合いません</translation>
    </message>
    <message>
        <source>%1 is damaged: a table, an offset or a picture lies outside it</source>
        <translation>%1 は壊れています：表、オフセット、画像のどれかがファイルの外を指しています</translation>
    </message>
    <message>
        <source>%1 is no codes file: its first line is not code,name,headsign</source>
        <translation>%1 は行先番号ファイルではありません：1 行目が「code,name,headsign」ではありません</translation>
    </message>
    <message>
        <source>%1:%2: the code &apos;%3&apos; is not a whole number from 1 to %4</source>
        <translation>%1:%2: 行先番号「%3」は 1 から %4 までの整数ではありません</translation>
    </message>
    <message>
        <source>%1:%2: the code %3 has no name</source>
        <translation>%1:%2: 行先番号 %3 に名前がありません</translation>
    </message>
    <message>
        <source>%1:%2: the code %3 is given on line %4 already</source>
        <translation>%1:%2: 行先番号 %3 は %4 行目ですでに使われています</translation>
    </message>
    <message>
        <source>%1:%2: &apos;%3&apos; has a code on line %4 already</source>
        <translation>%1:%2: %4 行目で「%3」にはすでに行先番号があります</translation>
    </message>
    <message>
        <source>every code up to %1 is given: start a new codes file</source>
        <translation>%1 までの行先番号をすべて使い切りました：新しい行先番号ファイルを始めてください</translation>
    </message>
    <message>
        <source>Keep the destinations&apos; codes in CODES.csv: a destination listed there keeps its code, a new one gets the next code never given; made when missing.</source>
        <translation>行先番号を CODES.csv に保存します。そこに載っている行先は同じ行先番号のままで、新しい行先には一度も使っていない次の行先番号を付けます。ファイルがなければ作ります。</translation>
    </message>
    <message>
        <source>give --codes another name</source>
        <translation>--codes に別の名前を指定してください</translation>
    </message>
    <message>
        <source>dotsign feed: note: %1 destinations have codes above %2, which a destination telegram of three digits cannot select</source>
        <translation>dotsign feed: 備考：行先 %1 件の行先番号が %2 を超えています。3 桁の行先電文ではこれらを選べません</translation>
    </message>
    <message>
        <source>every destination of a set in one file for a sign&apos;s firmware</source>
        <translation>一式の行先すべてを、表示器のファームウェア用の 1 つのファイルにまとめます</translation>
    </message>
    <message>
        <source>Write the bundle as a C header to OUT.h (- for standard output).</source>
        <translation>バンドルを C のヘッダーとして OUT.h に書き込みます（- は標準出力）。</translation>
    </message>
    <message>
        <source>a bundle is binary: give -o OUT.bundle, or send standard output to a file or a pipe</source>
        <translation>バンドルはバイナリです：-o OUT.bundle を指定するか、標準出力をファイルかパイプにリダイレクトしてください</translation>
    </message>
    <message>
        <source>Write the bundle to OUT (- for standard output).</source>
        <translation>バンドルを OUT に書き込みます（- は標準出力）。</translation>
    </message>
    <message>
        <source>%1: the destination %2 plays %3 frames; a destination plays at most %4, as a manifest lists</source>
        <translation>%1：行先 %2 は %3 フレームあります。1 つの行先に入れられるのは、ページ一覧ファイルと同じ %4 フレームまでです</translation>
    </message>
    <message>
        <source>%1 holds no destination with the code or name %2</source>
        <translation>%1 には、行先番号または名前が %2 の行先はありません</translation>
    </message>
    <message>
        <source>Writes pictures in the layout an LED-panel graphics library draws from, for firmware: dot data files, or every frame a manifest or a bundle plays with its duration, scrolls included. The sign is two 64 x 32 panels, chained or stacked, each of them turned or mirrored as it is built. Layouts: bitmap, one bit a dot, the most significant bit first, each row a whole number of bytes, an array for each colour (as the usual drawBitmap call takes it); xbm, the same with the least significant bit first; rgb565, 16 bits a dot (drawRGBBitmap); rgb888, three bytes a dot.</source>
        <translation>LED パネルのグラフィックライブラリが描画に使う配置で、ファームウェア向けに画像を書き込みます。入力はドットデータファイルか、ページ一覧ファイルまたはバンドルが再生するすべてのフレーム（スクロールを含む）とその表示時間です。表示器は 64 x 32 のパネル 2 枚を横につなぐか縦に積んだもので、パネルごとに組み付けのとおり回転や反転ができます。配置：bitmap は 1 ドット 1 ビットで最上位ビットが先、各行はバイト単位で、色ごとに配列が 1 つ（よくある drawBitmap 呼び出しの形）。xbm は同じ形で最下位ビットが先。rgb565 は 1 ドット 16 ビット（drawRGBBitmap）。rgb888 は 1 ドット 3 バイトです。</translation>
    </message>
    <message>
        <source>From a bundle, only the destination of this code or name (default every destination, in the order of their codes).</source>
        <translation>バンドルから、この行先番号または名前の行先だけを書き出します（既定ではすべての行先を行先番号の順に書き出します）。</translation>
    </message>
    <message>
        <source>give one bundle, with nothing else to export beside it</source>
        <translation>バンドルは 1 つだけ、ほかのファイルを添えずに指定してください</translation>
    </message>
    <message>
        <source>--destination picks a destination of a bundle: give NAME.bundle</source>
        <translation>--destination はバンドルの行先を選びます。NAME.bundle を指定してください</translation>
    </message>
    <message>
        <source>Plays destinations in real time, each page for its duration and each step of a scroll for its own: on the terminal, as raw RGB frames on standard output, or as PPM images over UDP to a panel on the network. A folder that feed or batch wrote holds a destination for each row of its destinations.csv (or each manifest), and so does a bundle; a manifest is one destination, and so is a dot data file, shown for --duration. Plays every destination once in turn, or with --destination one of them. With --listen, answers the destination telegrams of the vehicle&apos;s serial bus. SIGINT or SIGTERM stops it between two frames.</source>
        <translation>行先を実時間で再生します。各ページをその表示時間だけ、スクロールの各ステップをそれぞれの時間だけ、端末に、標準出力に生の RGB フレームとして、または UDP でネットワーク上のパネルに PPM 画像として送ります。feed か batch が書き込んだフォルダーでは、destinations.csv の各行（なければ各ページ一覧ファイル）が 1 つの行先で、バンドルも同じです。ページ一覧ファイルは 1 つの行先で、ドットデータファイルも --duration の間表示する 1 つの行先です。すべての行先を順に 1 回ずつ、--destination ではその 1 つを再生します。--listen では、車両のシリアルバスの行先電文に応えます。SIGINT か SIGTERM を受けると、フレームとフレームの間で止まります。</translation>
    </message>
    <message>
        <source># The layout of dotsign feed: each {column} is one of destinations.csv.
# Print it with dotsign feed --print-layout, change it, and give it back
# with --layout.
#
# A text too wide for its box tries its fit rules in their order: wrap
# (two lines broken between words), abbreviate (shorter forms of its words,
# from [abbreviations] below and the standard ones), condense (never below
# min_condense, or min_condense_latin for Latin letters and digits), font
# (the next font of its list), shorten (the first stops of its list),
# scroll, its head still for hold_ms before it moves, and omit (leave it
# out: a route box too narrow for a line name, a note beside via stops).
# A page that would still scroll is drawn again without the placeholders
# of its before_scrolling_leave_out (its via stops: the destination takes
# their room), and scrolls only when that does not help either. A suffix
# (行き, 方面) is small print after the destination, left out where the
# destination does not fit beside it.</source>
        <translation># dotsign feed のレイアウトです。{列} はどれも destinations.csv の列です。
# dotsign feed --print-layout で表示したものを書き換えて、--layout で
# 指定できます。
#
# 枠に収まらない文字には、fit の規則を順に試します。wrap（語の切れ目で
# 2 行に分ける）、abbreviate（語を略称にする。略称は下の [abbreviations]
# と標準のもの）、condense（長体にする。min_condense まで、ラテン文字と
# 数字は min_condense_latin まで）、font（リストの次のフォントにする）、
# shorten（リストの先頭の停留所だけにする）、scroll（先頭を hold_ms の間
# 止めてから動かす）、omit（省く。路線名には狭すぎる系統番号の枠や、
# 経由地の隣の注記など）です。
# それでもスクロールするページは、before_scrolling_leave_out に挙げた
# 項目（経由地。空いた所は行先が使います）を除いて描き直し、それでも
# 収まらないときだけスクロールします。接尾語（行き、方面）は行先の後に
# 小さく表示し、行先の隣に収まらないときは省きます。</translation>
    </message>
    <message>
        <source># Shorter forms of your own, longest first, over the standard ones:
# [abbreviations]
# &quot;ショッピングモール&quot; = [&quot;SM&quot;]</source>
        <translation># 独自の略称（長いものから順に書きます。標準の略称より優先します）：
# [abbreviations]
# &quot;ショッピングモール&quot; = [&quot;SM&quot;]</translation>
    </message>
    <message>
        <source># Japanese</source>
        <translation># 日本語</translation>
    </message>
    <message>
        <source># English, for the destinations that have it</source>
        <translation># 英語（英語の行先があるものだけ）</translation>
    </message>
    <message>
        <source># the route number, dark in a lit box</source>
        <translation># 系統番号（点灯した枠に反転表示）</translation>
    </message>
    <message>
        <source># beside the route number, alone</source>
        <translation># 系統番号の隣（行先だけのとき）</translation>
    </message>
    <message>
        <source># beside the route number, over its via stops or note</source>
        <translation># 系統番号の隣（経由地か注記の上）</translation>
    </message>
    <message>
        <source># the via stops</source>
        <translation># 経由地</translation>
    </message>
    <message>
        <source># a note in red beside the via stops</source>
        <translation># 経由地の隣の赤い注記</translation>
    </message>
    <message>
        <source># a note in red under the destination</source>
        <translation># 行先の下の赤い注記</translation>
    </message>
    <message>
        <source># the whole width, alone</source>
        <translation># 全幅（行先だけのとき）</translation>
    </message>
    <message>
        <source># the whole width, over its via stops or note</source>
        <translation># 全幅（経由地か注記の上）</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>DOTS</source>
        <translation>高さ</translation>
    </message>
    <message>
        <source>KANA</source>
        <translation>かな</translation>
    </message>
    <message>
        <source>JIS1</source>
        <translation>第1水準</translation>
    </message>
    <message>
        <source>JIS2</source>
        <translation>第2水準</translation>
    </message>
    <message>
        <source>LATIN</source>
        <translation>英数</translation>
    </message>
    <message>
        <source>PACKAGE</source>
        <translation>パッケージ</translation>
    </message>
    <message>
        <source>dot (%1, %2): upper band, block %3, column %4 of the block, row %5 of the band
</source>
        <translation>ドット (%1, %2)：上段、ブロック %3、ブロック内の列 %4、段内の行 %5
</translation>
    </message>
    <message>
        <source>dot (%1, %2): lower band, block %3, column %4 of the block, row %5 of the band
</source>
        <translation>ドット (%1, %2)：下段、ブロック %3、ブロック内の列 %4、段内の行 %5
</translation>
    </message>
    <message>
        <source>dot data file: green byte at offset %1, red byte at offset %2, bit 0x%3 (bit %4)
</source>
        <translation>ドットデータファイル：緑はバイト %1、赤はバイト %2 の、ビット 0x%3（ビット %4）
</translation>
    </message>
    <message>
        <source>hex table file: line %1, entry %2 of the line, red in value %3, green in value %4, bit 0x%5 (bit %6)
</source>
        <translation>16進テーブル：%1 行目の %2 番目の項目、赤は %3 番目、緑は %4 番目の値の、ビット 0x%5（ビット %6）
</translation>
    </message>
    <message>
        <source>byte %1, bit %2: the green LED of dot (%3, %4)
</source>
        <translation>バイト %1 のビット %2：ドット (%3, %4) の緑の LED
</translation>
    </message>
    <message>
        <source>byte %1, bit %2: the red LED of dot (%3, %4)
</source>
        <translation>バイト %1 のビット %2：ドット (%3, %4) の赤の LED
</translation>
    </message>
    <message>
        <source>LEDs lit (physical colour), percent of 4096 dots:
  green   %1
  red     %2
  orange  0
  total   %3
  bar     %4
dots (visual colour), percent of 4096 dots:
  green   %5
  red     %6
  orange  %7
</source>
        <translation>点灯する LED（物理色）、4096 ドットに対するパーセント：
  緑      %1
  赤      %2
  橙      0
  合計    %3
  バー    %4
ドット（視覚色）、4096 ドットに対するパーセント：
  緑      %5
  赤      %6
  橙      %7
</translation>
    </message>
    <message>
        <source>cannot make the folder %1: something that is not a folder has its name</source>
        <translation>フォルダー %1 を作成できません：同じ名前の、フォルダーでないものがあります</translation>
    </message>
    <message>
        <source>row %1 (line %2)</source>
        <translation>%1 番目の行（%2 行目）</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Draws every destination of a GTFS or GTFS-JP feed: each distinct trip headsign, each distinct stop headsign, and for a trip with neither its last stop. Each headsign is split into its route number, note, destination, suffix, via stops and platform note, with English from the feed&apos;s translations. Writes destinations.csv, one row a destination, and each destination&apos;s pages as batch draws that list: all or nothing. Correct a row by hand and run batch on the list with the same layout to draw it again.
The fit column says what each page needed to fit, in words that stay the same in every language so that scripts can read them: fits, abbreviated, shortened, smaller font, two lines, condensed 0.80 (the narrowest share), scrolls 6.2 s (one pass), left out; &apos;; &apos; between the pages of a row.</source>
        <translation>GTFS または GTFS-JP のフィードのすべての行先を画像にします。行先とするのは、便の行先表示と停留所の行先表示のうち異なるものすべてと、どちらもない便の最後の停留所です。各行先表示は系統番号、注記、行先、接尾語、経由地、のりばの注記に分け、英語はフィードの翻訳から取ります。行先ごとに 1 行の一覧 destinations.csv と、batch がその一覧から作るのと同じ各行先のページを書き込みます。すべて書き込むか、何も書き込まないかのどちらかです。行を手で直し、同じレイアウトでその一覧に batch を実行すると、作り直せます。
fit 列には、各ページを収めるのに必要だったことを、スクリプトで読めるようにどの言語でも同じ英語の語で書きます：「fits」（そのまま収まった）、「abbreviated」（略称にした）、「shortened」（経由地を減らした）、「smaller font」（小さいフォントにした）、「two lines」（2 行にした）、「condensed 0.80」（長体にした。最も狭い比率）、「scrolls 6.2 s」（スクロールした。1 回の時間）、「left out」（省いた）。1 行の中のページの間は「; 」で区切ります。</translation>
    </message>
    <message>
        <source>%1 is %2 dots wide at double size; the sign is 128 dots wide</source>
        <translation>%1の幅は、縦横 2 倍にすると %2 ドットになります。表示器の幅は 128 ドットです</translation>
    </message>
    <message>
        <source>%1 is %2 dots wide; the sign is 128 dots wide</source>
        <translation>%1の幅は %2 ドットです。表示器の幅は 128 ドットです</translation>
    </message>
    <message>
        <source>%1 does not fit: its first %2 of %3 characters are already %4 dots wide at double size; the sign is 128 dots wide</source>
        <translation>%1は収まりません：縦横 2 倍にすると、%3 文字のうち最初の %2 文字だけで幅が %4 ドットになります。表示器の幅は 128 ドットです</translation>
    </message>
    <message>
        <source>%1 does not fit: its first %2 of %3 characters are already %4 dots wide; the sign is 128 dots wide</source>
        <translation>%1は収まりません：%3 文字のうち最初の %2 文字だけで幅が %4 ドットになります。表示器の幅は 128 ドットです</translation>
    </message>
    <message>
        <source>cannot use the font %1 (the default fonts come with the Debian package xfonts-shinonome)</source>
        <translation>フォントを使えません：%1（既定のフォントは Debian パッケージ xfonts-shinonome に含まれています）</translation>
    </message>
    <message>
        <source>an interrupted write into a folder, finished or undone</source>
        <translation>中断されたフォルダーへの書き込みを完了するか、取り消します</translation>
    </message>
</context>
<context>
    <name>cli</name>
    <message>
        <source>its %1 chunk at byte %2</source>
        <translation>%2 バイト目の %1 チャンク</translation>
    </message>
    <message>
        <source>it is truncated: it ends before the chunk that ends the image</source>
        <translation>途中で切れています：画像を終えるチャンクの前でファイルが終わっています</translation>
    </message>
    <message>
        <source>it is damaged: %1 gives a length of %2 bytes</source>
        <translation>壊れています：%1 の長さが %2 バイトになっています</translation>
    </message>
    <message>
        <source>it is truncated: it ends inside %1</source>
        <translation>途中で切れています：%1 の途中でファイルが終わっています</translation>
    </message>
    <message>
        <source>it is damaged: the checksum of %1 does not match</source>
        <translation>壊れています：%1 のチェックサムが合いません</translation>
    </message>
</context>
<context>
    <name>fileio</name>
    <message>
        <source>it is a FIFO (named pipe), not a regular file</source>
        <translation>通常のファイルではなく FIFO（名前付きパイプ）です</translation>
    </message>
    <message>
        <source>it is a device, not a regular file</source>
        <translation>通常のファイルではなくデバイスです</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>通常のファイルではなくソケットです</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>it is a symbolic link to a file that does not exist</source>
        <translation>存在しないファイルへのシンボリックリンクです</translation>
    </message>
    <message>
        <source>another dotsign is writing into this folder</source>
        <translation>別の dotsign がこのフォルダーに書き込んでいます</translation>
    </message>
    <message>
        <source>stopped by a signal; nothing was replaced</source>
        <translation>シグナルで中断されました。何も上書きしていません</translation>
    </message>
    <message>
        <source>the journal of an interrupted write cannot be read: it is damaged; move it away to write here again</source>
        <translation type="vanished">中断された書き込みのジャーナルを読み込めません：壊れています。ここにもう一度書き込むには、ジャーナルを別の場所へ移してください</translation>
    </message>
    <message>
        <source>an interrupted write here could not be finished or undone, and its files are kept: %1</source>
        <translation>ここで中断された書き込みを完了することも取り消すこともできなかったため、そのファイルを残してあります：%1</translation>
    </message>
    <message>
        <source>another dotsign is writing into it</source>
        <translation>別の dotsign がそのフォルダーに書き込んでいます</translation>
    </message>
    <message>
        <source>it is someone else&apos;s symbolic link in a shared sticky folder</source>
        <translation>スティッキービットの付いた共有フォルダーにある、他のユーザーのシンボリックリンクです</translation>
    </message>
    <message>
        <source>it is read-only (mode %1)</source>
        <translation>読み取り専用です（モード %1）</translation>
    </message>
    <message>
        <source>it is read-only for you (mode %1)</source>
        <translation>現在のユーザーには読み取り専用です（モード %1）</translation>
    </message>
    <message>
        <source>it is the same file as %1, also written in this run</source>
        <translation>この実行で書き込む %1 と同じファイルです</translation>
    </message>
    <message>
        <source>another program changed it while this run was writing</source>
        <translation>この実行の書き込み中に別のプログラムが変更しました</translation>
    </message>
    <message>
        <source>the files of this batch are already in place</source>
        <translation>この一括書き込みのファイルはすでに配置済みです</translation>
    </message>
    <message>
        <source>the journal %1 of an interrupted write is damaged; its files are left as they were (%2 temporary and %3 backup files). To finish that write run &apos;dotsign recover %4&apos;, or to put the earlier files back &apos;dotsign recover --undo %4&apos;</source>
        <translation>中断された書き込みのジャーナル %1 が壊れています。そのファイルは元のまま残してあります（一時ファイル %2 個、バックアップ %3 個）。書き込みを完了するには &apos;dotsign recover %4&apos; を、元のファイルに戻すには &apos;dotsign recover --undo %4&apos; を実行してください</translation>
    </message>
    <message>
        <source>the leftover file %1 names only the first part of its file&apos;s name, so where it belongs cannot be told; nothing was changed</source>
        <translation>残されたファイル %1 には元のファイル名の先頭しか含まれていないため、どのファイルのものか判断できません。何も変更していません</translation>
    </message>
    <message>
        <source>there is more than one leftover file of the same kind for %1, which cannot be told apart; nothing was changed</source>
        <translation>%1 には同じ種類の残されたファイルが複数あり、区別できません。何も変更していません</translation>
    </message>
    <message>
        <source>it holds the leftover files of more than one interrupted write (processes %1), which cannot be told apart; nothing was changed</source>
        <translation>複数の中断された書き込み（プロセス %1）の残されたファイルがあり、区別できません。何も変更していません</translation>
    </message>
    <message>
        <source>%1 on the way is someone else&apos;s symbolic link in a shared sticky folder</source>
        <translation>途中の %1 は、スティッキービットの付いた共有フォルダーにある、他のユーザーのシンボリックリンクです</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>フォルダーです</translation>
    </message>
    <message>
        <source>you have no permission to read it</source>
        <translation>読み込む権限がありません</translation>
    </message>
    <message>
        <source>you have no permission to write there</source>
        <translation>そこに書き込む権限がありません</translation>
    </message>
    <message>
        <source>the folder is on a read-only file system</source>
        <translation>フォルダーが読み取り専用のファイルシステムにあります</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>ディスクに空きがありません</translation>
    </message>
    <message>
        <source>your disk quota is used up</source>
        <translation>ディスクの使用量が割り当て（クォータ）の上限に達しています</translation>
    </message>
    <message>
        <source>there is no such file or folder</source>
        <translation>そのようなファイルもフォルダーもありません</translation>
    </message>
    <message>
        <source>a part of the path is not a folder</source>
        <translation>パスの途中にフォルダーでないものがあります</translation>
    </message>
    <message>
        <source>a file of that name exists already</source>
        <translation>同じ名前のファイルがすでにあります</translation>
    </message>
    <message>
        <source>the path goes through too many symbolic links</source>
        <translation>パスがたどるシンボリックリンクが多すぎます</translation>
    </message>
    <message>
        <source>the name is too long</source>
        <translation>名前が長すぎます</translation>
    </message>
    <message>
        <source>this program has too many files open</source>
        <translation>このプログラムが開いているファイルが多すぎます</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>cannot keep the earlier file: %1</source>
        <translation>元のファイルを残しておけません：%1</translation>
    </message>
    <message>
        <source>%1; the earlier %2 could not be put back (%3) and is kept as %4</source>
        <translation>%1。元のファイル %2 を元に戻せなかったため（%3）、%4 として残してあります</translation>
    </message>
    <message>
        <source>%1; the earlier %2 could not be put back (%3)</source>
        <translation>%1。元のファイル %2 を元に戻せませんでした（%3）</translation>
    </message>
</context>
<context>
    <name>player</name>
    <message>
        <source>cannot write to %1: %2</source>
        <translation>%1 に書き込めません：%2</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>標準出力</translation>
    </message>
    <message>
        <source>cannot find the host &apos;%1&apos;: %2</source>
        <translation>ホスト「%1」が見つかりません：%2</translation>
    </message>
    <message>
        <source>cannot send to &apos;%1&apos;: %2</source>
        <translation>「%1」に送信できません：%2</translation>
    </message>
    <message>
        <source>cannot send a frame to &apos;%1&apos;: %2; playing on</source>
        <translation>「%1」にフレームを送信できません：%2。再生は続けます</translation>
    </message>
    <message>
        <source>cannot watch for signals: %1</source>
        <translation>シグナルを監視できません：%1</translation>
    </message>
    <message>
        <source>cannot wait for the next frame: %1</source>
        <translation>次のフレームを待てません：%1</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>%1 を開けません：%2</translation>
    </message>
    <message>
        <source>%1 is not a serial device: give the bus&apos;s port, such as /dev/ttyUSB0</source>
        <translation>%1 はシリアルデバイスではありません：/dev/ttyUSB0 のようなバスのポートを指定してください</translation>
    </message>
    <message>
        <source>cannot set up %1: %2</source>
        <translation>%1 を設定できません：%2</translation>
    </message>
</context>
<context>
    <name>signfile</name>
    <message>
        <source>upper band</source>
        <translation>上段</translation>
    </message>
    <message>
        <source>lower band</source>
        <translation>下段</translation>
    </message>
    <message>
        <source>block %1 of the %2</source>
        <translation type="vanished">%2のブロック %1</translation>
    </message>
    <message>
        <source>the entry of column %1 of the %2</source>
        <translation type="vanished">%2の列 %1 の項目</translation>
    </message>
    <message>
        <source>the end of the text</source>
        <translation type="vanished">テキストの終わり</translation>
    </message>
    <message>
        <source>&apos;%1&apos;</source>
        <translation type="vanished">「%1」</translation>
    </message>
    <message>
        <source>the character %1</source>
        <translation type="vanished">文字 %1</translation>
    </message>
    <message>
        <source>the comment that starts here has no &apos;*/&apos; to end it</source>
        <translation>ここから始まるコメントに、終わりを示す「*/」がありません</translation>
    </message>
    <message>
        <source>expected &apos;{&apos; to open the table before its first block</source>
        <translation>最初のブロックの前に、テーブルを開く「{」が必要です</translation>
    </message>
    <message>
        <source>&apos;{&apos; to open the table</source>
        <translation type="vanished">表を開く「{」</translation>
    </message>
    <message>
        <source>&apos;}&apos; to close the table</source>
        <translation type="vanished">表を閉じる「}」</translation>
    </message>
    <message>
        <source>the table goes on after its 256 column entries: found %1</source>
        <translation type="vanished">表が 256 個の列の項目の後も続いています：%1 があります</translation>
    </message>
    <message>
        <source>the table&apos;s size [16][16][4] after its name</source>
        <translation type="vanished">名前の後に表のサイズ [16][16][4]</translation>
    </message>
    <message>
        <source>&apos;=&apos; after the table&apos;s declaration</source>
        <translation type="vanished">表の宣言の後に「=」</translation>
    </message>
    <message>
        <source>the table&apos;s size [16][16][4]</source>
        <translation type="vanished">表のサイズ [16][16][4]</translation>
    </message>
    <message>
        <source>a bound of the table&apos;s size [16][16][4]</source>
        <translation type="vanished">表のサイズ [16][16][4] の要素数</translation>
    </message>
    <message>
        <source>the table is declared with a bound of %1 where its size [16][16][4] has %2</source>
        <translation>テーブルのサイズ [16][16][4] で %2 のところが %1 と宣言されています</translation>
    </message>
    <message>
        <source>&apos;]&apos; after the bound %1</source>
        <translation type="vanished">要素数 %1 の後に「]」</translation>
    </message>
    <message>
        <source>&apos;{&apos; to open %1</source>
        <translation type="vanished">%1を開く「{」</translation>
    </message>
    <message>
        <source>%1 ends after %2 column entries; a block holds 16</source>
        <translation type="vanished">%1が列の項目 %2 個で終わっています。1 つのブロックには 16 個必要です</translation>
    </message>
    <message>
        <source>&apos;,&apos; after %1</source>
        <translation type="vanished">%1の後に「,」</translation>
    </message>
    <message>
        <source>%1 has more than 16 column entries</source>
        <translation type="vanished">%1に列の項目が 16 個より多くあります</translation>
    </message>
    <message>
        <source>&apos;}&apos; to close %1</source>
        <translation type="vanished">%1を閉じる「}」</translation>
    </message>
    <message>
        <source>&apos;,&apos; after value %1 of %2</source>
        <translation type="vanished">%2の値 %1 の後に「,」</translation>
    </message>
    <message>
        <source>%1 has more than four values</source>
        <translation type="vanished">%1に値が 4 個より多くあります</translation>
    </message>
    <message>
        <source>%1 has only %2 values; it needs four</source>
        <translation type="vanished">%1には値が %2 個しかありません。4 個必要です</translation>
    </message>
    <message>
        <source>a value such as 0x1f in %1</source>
        <translation type="vanished">%1に 0x1f のような値</translation>
    </message>
    <message>
        <source>hexadecimal digits after &apos;0x&apos;</source>
        <translation type="vanished">「0x」の後に 16 進数の数字</translation>
    </message>
    <message>
        <source>0x%1 in %2 does not fit in a byte (0x0 to 0xff)</source>
        <translation type="vanished">%2の 0x%1 は 1 バイト（0x0～0xff）に収まりません</translation>
    </message>
    <message>
        <source>expected %1, found %2</source>
        <translation type="vanished">%1が必要な所に %2 があります</translation>
    </message>
    <message>
        <source>the text ends inside %1</source>
        <translation type="vanished">%1の途中でテキストが終わっています</translation>
    </message>
    <message>
        <source>expected %1, found the end of the text</source>
        <translation type="vanished">%1が必要な所でテキストが終わっています</translation>
    </message>
    <message>
        <source>the text ends after %1 of the table&apos;s 256 column entries</source>
        <translation>テーブルの列の項目 256 個のうち %1 個でテキストが終わっています</translation>
    </message>
    <message>
        <source>expected &apos;{&apos; to open the table, found &apos;%1&apos;</source>
        <translation>テーブルを開く「{」が必要ですが、「%1」があります</translation>
    </message>
    <message>
        <source>expected &apos;}&apos; to close the table, found &apos;%1&apos;</source>
        <translation>テーブルを閉じる「}」が必要ですが、「%1」があります</translation>
    </message>
    <message>
        <source>expected the table&apos;s size [16][16][4] after its name, found &apos;%1&apos;</source>
        <translation>名前の後にテーブルのサイズ [16][16][4] が必要ですが、「%1」があります</translation>
    </message>
    <message>
        <source>expected &apos;=&apos; after the table&apos;s declaration, found &apos;%1&apos;</source>
        <translation>テーブルの宣言の後に「=」が必要ですが、「%1」があります</translation>
    </message>
    <message>
        <source>expected the table&apos;s size [16][16][4], found &apos;%1&apos;</source>
        <translation>テーブルのサイズ [16][16][4] が必要ですが、「%1」があります</translation>
    </message>
    <message>
        <source>expected a bound of the table&apos;s size [16][16][4], found &apos;%1&apos;</source>
        <translation>テーブルのサイズ [16][16][4] の要素数が必要ですが、「%1」があります</translation>
    </message>
    <message>
        <source>expected &apos;]&apos; after the bound %1, found &apos;%2&apos;</source>
        <translation>要素数 %1 の後に「]」が必要ですが、「%2」があります</translation>
    </message>
    <message>
        <source>expected &apos;{&apos; to open block %1 of the %2, found &apos;%3&apos;</source>
        <translation>%2のブロック %1 を開く「{」が必要ですが、「%3」があります</translation>
    </message>
    <message>
        <source>expected &apos;}&apos; to close block %1 of the %2, found &apos;%3&apos;</source>
        <translation>%2のブロック %1 を閉じる「}」が必要ですが、「%3」があります</translation>
    </message>
    <message>
        <source>expected &apos;,&apos; after block %1 of the %2, found &apos;%3&apos;</source>
        <translation>%2のブロック %1 の後に「,」が必要ですが、「%3」があります</translation>
    </message>
    <message>
        <source>expected &apos;{&apos; to open the entry of column %1 of the %2, found &apos;%3&apos;</source>
        <translation>%2の列 %1 の項目を開く「{」が必要ですが、「%3」があります</translation>
    </message>
    <message>
        <source>expected &apos;,&apos; after the entry of column %1 of the %2, found &apos;%3&apos;</source>
        <translation>%2の列 %1 の項目の後に「,」が必要ですが、「%3」があります</translation>
    </message>
    <message>
        <source>expected &apos;,&apos; after value %1 of the entry of column %2 of the %3, found &apos;%4&apos;</source>
        <translation>%3の列 %2 の項目の値 %1 の後に「,」が必要ですが、「%4」があります</translation>
    </message>
    <message>
        <source>expected &apos;}&apos; to close the entry of column %1 of the %2, found &apos;%3&apos;</source>
        <translation>%2の列 %1 の項目を閉じる「}」が必要ですが、「%3」があります</translation>
    </message>
    <message>
        <source>expected a value such as 0x1f in the entry of column %1 of the %2, found &apos;%3&apos;</source>
        <translation>%2の列 %1 の項目には 0x1f のような値が必要ですが、「%3」があります</translation>
    </message>
    <message>
        <source>expected hexadecimal digits after &apos;0x&apos;, found &apos;%1&apos;</source>
        <translation>「0x」の後に 16 進数の数字が必要ですが、「%1」があります</translation>
    </message>
    <message>
        <source>expected &apos;{&apos; to open the table, found the end of the text</source>
        <translation>テーブルを開く「{」が必要ですが、テキストがここで終わっています</translation>
    </message>
    <message>
        <source>expected &apos;}&apos; to close the table, found the end of the text</source>
        <translation>テーブルを閉じる「}」が必要ですが、テキストがここで終わっています</translation>
    </message>
    <message>
        <source>expected the table&apos;s size [16][16][4] after its name, found the end of the text</source>
        <translation>名前の後にテーブルのサイズ [16][16][4] が必要ですが、テキストがここで終わっています</translation>
    </message>
    <message>
        <source>expected &apos;=&apos; after the table&apos;s declaration, found the end of the text</source>
        <translation>テーブルの宣言の後に「=」が必要ですが、テキストがここで終わっています</translation>
    </message>
    <message>
        <source>expected the table&apos;s size [16][16][4], found the end of the text</source>
        <translation>テーブルのサイズ [16][16][4] が必要ですが、テキストがここで終わっています</translation>
    </message>
    <message>
        <source>expected a bound of the table&apos;s size [16][16][4], found the end of the text</source>
        <translation>テーブルのサイズ [16][16][4] の要素数が必要ですが、テキストがここで終わっています</translation>
    </message>
    <message>
        <source>expected &apos;]&apos; after the bound %1, found the end of the text</source>
        <translation>要素数 %1 の後に「]」が必要ですが、テキストがここで終わっています</translation>
    </message>
    <message>
        <source>expected &apos;}&apos; to close block %1 of the %2, found the end of the text</source>
        <translation>%2のブロック %1 を閉じる「}」が必要ですが、テキストがここで終わっています</translation>
    </message>
    <message>
        <source>the table goes on after its 256 column entries: found &apos;%1&apos;</source>
        <translation>テーブルが 256 個の列の項目の後も続いています：「%1」があります</translation>
    </message>
    <message>
        <source>block %1 of the %2 ends after %3 column entries; a block holds 16</source>
        <translation>%2のブロック %1 が列の項目 %3 個で終わっています。1 つのブロックには 16 個必要です</translation>
    </message>
    <message>
        <source>block %1 of the %2 has more than 16 column entries</source>
        <translation>%2のブロック %1 に列の項目が 16 個より多くあります</translation>
    </message>
    <message>
        <source>the entry of column %1 of the %2 has more than four values</source>
        <translation>%2の列 %1 の項目に値が 4 個より多くあります</translation>
    </message>
    <message>
        <source>the entry of column %1 of the %2 has only %3 values; it needs four</source>
        <translation>%2の列 %1 の項目には値が %3 個しかありません。4 個必要です</translation>
    </message>
    <message>
        <source>0x%1 in the entry of column %2 of the %3 does not fit in a byte (0x0 to 0xff)</source>
        <translation>%3の列 %2 の項目の 0x%1 は 1 バイト（0x0～0xff）に収まりません</translation>
    </message>
    <message>
        <source>the text ends inside the entry of column %1 of the %2</source>
        <translation>%2の列 %1 の項目の途中でテキストが終わっています</translation>
    </message>
</context>
<context>
    <name>signlayout</name>
    <message>
        <source>the column &apos;%1&apos; is named twice</source>
        <translation>列「%1」の名前が 2 回あります</translation>
    </message>
    <message>
        <source>the table is empty: its first line names the columns</source>
        <translation>テーブルが空です：最初の行には列の名前を書きます</translation>
    </message>
    <message>
        <source>the row has %1 fields; the header names %2 columns</source>
        <translation>この行の項目は %1 個ですが、見出しの列は %2 個です</translation>
    </message>
    <message>
        <source>the row is longer than %1 bytes</source>
        <translation>行が %1 バイトを超えています</translation>
    </message>
    <message>
        <source>a quoted field ends with &apos;&quot;&apos;, then a comma or the line&apos;s end</source>
        <translation>引用符で囲んだ項目は「&quot;」で閉じ、その後にカンマか行末が必要です</translation>
    </message>
    <message>
        <source>a quoted field has no closing &apos;&quot;&apos;</source>
        <translation>引用符で囲んだ項目に閉じる「&quot;」がありません</translation>
    </message>
    <message>
        <source>no font given</source>
        <translation>フォントが指定されていません</translation>
    </message>
    <message>
        <source>there is no font &apos;%1&apos; in the catalogue; &apos;dotsign fonts&apos; lists them</source>
        <translation>カタログに「%1」というフォントはありません。一覧は dotsign fonts で表示できます</translation>
    </message>
    <message>
        <source>the font %1 is not installed: it comes with the Debian package %2</source>
        <translation>フォント「%1」はインストールされていません。Debian パッケージ %2 に含まれています</translation>
    </message>
    <message>
        <source>FreeType cannot start</source>
        <translation>FreeType を開始できません</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>%1: FreeType cannot scale it to %2 pixels</source>
        <translation>%1：FreeType で %2 ピクセルに拡大縮小できません</translation>
    </message>
    <message>
        <source>%1: it has no size of %2 pixels or less</source>
        <translation>%1：%2 ピクセル以下のサイズがありません</translation>
    </message>
    <message>
        <source>%1: FreeType cannot select its size</source>
        <translation>%1：FreeType でサイズを選択できません</translation>
    </message>
    <message>
        <source>%1: it has no character map</source>
        <translation>%1：文字マップがありません</translation>
    </message>
    <message>
        <source>%1: its character set %2 cannot be reached from Unicode</source>
        <translation>%1：文字集合 %2 は Unicode から対応付けられません</translation>
    </message>
    <message>
        <source>%1: it has no Unicode character map</source>
        <translation>%1：Unicode の文字マップがありません</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1：ファイルがありません</translation>
    </message>
    <message>
        <source>%1: FreeType cannot read it as a font (error %2)</source>
        <translation>%1：FreeType でフォントとして読み込めません（エラー %2）</translation>
    </message>
    <message>
        <source>the placeholder {%1} has no value</source>
        <translation>プレースホルダー {%1} に値がありません</translation>
    </message>
    <message>
        <source>condensed to %1</source>
        <translation>%1 まで長体化</translation>
    </message>
    <message>
        <source>every font of the list tried</source>
        <translation>リストの全フォントを試行</translation>
    </message>
    <message>
        <source>the list has no other font</source>
        <translation>リストにほかのフォントなし</translation>
    </message>
    <message>
        <source>scrolling tried</source>
        <translation>スクロールを試行</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>the colour &apos;%1&apos; that the values make is not green, red, orange or off</source>
        <translation>値から作った色「%1」は green、red、orange、off のどれでもありません</translation>
    </message>
    <message>
        <source>the fit &apos;%1&apos; that the values make: %2</source>
        <translation>値から作った fit「%1」：%2</translation>
    </message>
    <message>
        <source>text &quot;%1&quot;: the fonts have no glyph for %2</source>
        <translation>文字「%1」：フォントに %2 の字形がありません</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>text &quot;%1&quot; is %2 dots wide; its box has %3</source>
        <translation>文字「%1」の幅は %2 ドットですが、枠の幅は %3 ドットです</translation>
    </message>
    <message>
        <source>text &quot;%1&quot; is at least %2 dots wide; its box has %3</source>
        <translation>文字「%1」の幅は %2 ドット以上ですが、枠の幅は %3 ドットです</translation>
    </message>
    <message>
        <source>text &quot;%1&quot; is %2 dots high; its box has %3</source>
        <translation>文字「%1」の高さは %2 ドットですが、枠の高さは %3 ドットです</translation>
    </message>
    <message>
        <source>text &quot;%1&quot; is more than %2 dots wide: too long to scroll</source>
        <translation>文字「%1」の幅が %2 ドットを超えています：スクロールするには長すぎます</translation>
    </message>
    <message>
        <source>text &quot;%1&quot; scrolls at %2 dots per second, and the text of element %3 at %4: the texts of a page scroll together, at one speed</source>
        <translation>文字「%1」のスクロールは毎秒 %2 ドット、要素 %3 の文字は毎秒 %4 ドットです：1 ページの文字はすべて同じ速さで一緒にスクロールします</translation>
    </message>
    <message>
        <source>the picture &apos;%1&apos; that the values make lies outside the layout&apos;s folder (--allow-outside allows it)</source>
        <translation>値から作った画像「%1」がレイアウトのフォルダーの外にあります（--allow-outside を指定すると使えます）</translation>
    </message>
    <message>
        <source>the part %1 x %2 at (%3, %4) lies outside %5, which is %6 x %7 dots</source>
        <translation>(%3, %4) からの %1 x %2 の部分が、%6 x %7 ドットの「%5」からはみ出しています</translation>
    </message>
    <message>
        <source>every page is left out: the when and unless of each leave it out for these values</source>
        <translation>すべてのページが除かれています：この値では、どのページも when と unless によって除かれます</translation>
    </message>
    <message>
        <source>fit takes condense, font and scroll, not &apos;%1&apos;</source>
        <translation type="vanished">fit に指定できるのは condense、font、scroll です。「%1」は指定できません</translation>
    </message>
    <message>
        <source>fit names %1 twice</source>
        <translation>fit に %1 が 2 回あります</translation>
    </message>
    <message>
        <source>the fonts have no glyph for %1</source>
        <translation>フォントに %1 の字形がありません</translation>
    </message>
    <message>
        <source>the text is more than %1 dots wide</source>
        <translation>文字の幅が %1 ドットを超えています</translation>
    </message>
    <message>
        <source>%1 must be a whole number from %2 to %3</source>
        <translation>%1 には %2 から %3 までの整数を指定してください</translation>
    </message>
    <message>
        <source>%1 must be a string</source>
        <translation>%1 には文字列を指定してください</translation>
    </message>
    <message>
        <source>%1 must be true or false</source>
        <translation>%1 には true か false を指定してください</translation>
    </message>
    <message>
        <source>%1 must be %2</source>
        <translation>%1 には %2 を指定してください</translation>
    </message>
    <message>
        <source>[x, y, width, height] in dots</source>
        <translation>ドット単位の [x, y, 幅, 高さ]</translation>
    </message>
    <message>
        <source>[column, row] on the sign</source>
        <translation>表示器上の [列, 行]</translation>
    </message>
    <message>
        <source>%1 %2 must lie within the sign&apos;s 128 x 32 dots</source>
        <translation>%1 %2 は表示器の 128 x 32 ドットの中に収めてください</translation>
    </message>
    <message>
        <source>colour takes green, red, orange or off, not &apos;%1&apos;</source>
        <translation>colour には green、red、orange、off のいずれかを指定してください（指定された値：「%1」）</translation>
    </message>
    <message>
        <source>align takes left, centre or right, not &apos;%1&apos;</source>
        <translation>align には left、centre、right のいずれかを指定してください（指定された値：「%1」）</translation>
    </message>
    <message>
        <source>valign takes top, middle or bottom, not &apos;%1&apos;</source>
        <translation>valign には top、middle、bottom のいずれかを指定してください（指定された値：「%1」）</translation>
    </message>
    <message>
        <source>font must be a font&apos;s name or a list of them, tried in turn</source>
        <translation>font にはフォント名か、順に試すフォント名のリストを指定してください</translation>
    </message>
    <message>
        <source>fit must be a list of rules, such as [&quot;condense&quot;, &quot;font&quot;]</source>
        <translation>fit には [&quot;condense&quot;, &quot;font&quot;] のような規則のリストを指定してください</translation>
    </message>
    <message>
        <source>%1 must be a number from %2 to %3</source>
        <translation>%1 には %2 から %3 までの数を指定してください</translation>
    </message>
    <message>
        <source>%1 must be a placeholder&apos;s name or a list of them, such as [&quot;route&quot;, &quot;via&quot;]</source>
        <translation>%1 にはプレースホルダーの名前か、[&quot;route&quot;, &quot;via&quot;] のようなそのリストを指定してください</translation>
    </message>
    <message>
        <source>%1 names a placeholder without its braces, such as &quot;via&quot;</source>
        <translation>%1 にはプレースホルダーの名前を &quot;via&quot; のように中かっこなしで指定してください</translation>
    </message>
    <message>
        <source>%1 needs at least one placeholder&apos;s name</source>
        <translation>%1 にはプレースホルダーの名前を 1 つ以上指定してください</translation>
    </message>
    <message>
        <source>the file ends before the value, list or table here is complete</source>
        <translation>値、リスト、テーブルの途中でファイルが終わっています</translation>
    </message>
    <message>
        <source>this key or table is given a second time</source>
        <translation>このキーかテーブルは 2 回目の指定です</translation>
    </message>
    <message>
        <source>a key must be followed by &apos;=&apos; and its value</source>
        <translation>キーの後には「=」と値が必要です</translation>
    </message>
    <message>
        <source>this is not a value: a text needs quotes around it, a list brackets</source>
        <translation>値として読めません：文字列は引用符で、リストは角かっこで囲んでください</translation>
    </message>
    <message>
        <source>a list needs a comma between its values and a &apos;]&apos; at its end</source>
        <translation>リストでは値の間にカンマを置き、最後を「]」で閉じてください</translation>
    </message>
    <message>
        <source>a text holds an escape that TOML does not have; write a backslash as two</source>
        <translation>文字列に TOML にないエスケープがあります。バックスラッシュは 2 つ重ねて書いてください</translation>
    </message>
    <message>
        <source>a key or a table&apos;s name is not written as TOML writes it</source>
        <translation>キーかテーブル名の書き方が TOML の書き方ではありません</translation>
    </message>
    <message>
        <source>something follows the value on its line: a line takes one key = value</source>
        <translation>値の後に余分なものがあります：1 行に書けるのは「キー = 値」1 つだけです</translation>
    </message>
    <message>
        <source>a control character stands where TOML allows none</source>
        <translation>TOML で使えない位置に制御文字があります</translation>
    </message>
    <message>
        <source>a { } table on one line needs key = value pairs with a comma between them</source>
        <translation>1 行の { } テーブルには、カンマで区切った「キー = 値」を書いてください</translation>
    </message>
    <message>
        <source>this is not valid TOML</source>
        <translation>TOML として正しくありません</translation>
    </message>
    <message>
        <source>a layout of pages</source>
        <translation>ページに分けたレイアウト</translation>
    </message>
    <message>
        <source>page must be an array of tables: [[page]]</source>
        <translation>page はテーブルの配列 [[page]] にしてください</translation>
    </message>
    <message>
        <source>a page</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>a layout</source>
        <translation>レイアウト</translation>
    </message>
    <message>
        <source>the layout has no page</source>
        <translation>レイアウトにページがありません</translation>
    </message>
    <message>
        <source>the page needs duration_ms: a layout of several pages shows each for its duration</source>
        <translation>このページには duration_ms が必要です：複数ページのレイアウトは、各ページをその表示時間だけ表示します</translation>
    </message>
    <message>
        <source>%1 needs %2</source>
        <translation>%1には %2 が必要です</translation>
    </message>
    <message>
        <source>%1 has no key &apos;%2&apos;; it takes %3</source>
        <translation>%1にキー「%2」はありません。使えるキー：%3</translation>
    </message>
    <message>
        <source>a text element</source>
        <translation>文字の要素</translation>
    </message>
    <message>
        <source>%1: the sign&apos;s rows are 0 to 31</source>
        <translation>%1：表示器の行は 0 から 31 までです</translation>
    </message>
    <message>
        <source>a line element</source>
        <translation>線の要素</translation>
    </message>
    <message>
        <source>a rect element</source>
        <translation>四角の要素</translation>
    </message>
    <message>
        <source>a picture element</source>
        <translation>画像の要素</translation>
    </message>
    <message>
        <source>[x, y, width, height] in the picture&apos;s dots</source>
        <translation>画像のドット単位の [x, y, 幅, 高さ]</translation>
    </message>
    <message>
        <source>an element must be a table</source>
        <translation>要素はテーブルにしてください</translation>
    </message>
    <message>
        <source>an element</source>
        <translation>要素</translation>
    </message>
    <message>
        <source>type takes text, line, rect or picture, not &apos;%1&apos;</source>
        <translation>type には text、line、rect、picture のいずれかを指定してください（指定された値：「%1」）</translation>
    </message>
    <message>
        <source>element must be an array of tables: [[%1element]]</source>
        <translation>element はテーブルの配列 [[%1element]] にしてください</translation>
    </message>
    <message>
        <source>line %1, byte %2 (%3): the bytes are not text of their encoding</source>
        <translation>%1 行目 %2 バイト目（%3）：その文字コードの文字として読めません</translation>
    </message>
    <message>
        <source>%1 (a control character)</source>
        <translation>%1（制御文字）</translation>
    </message>
    <message>
        <source>cannot start a GIF: %1</source>
        <translation>GIF を作り始められません：%1</translation>
    </message>
    <message>
        <source>cannot finish the GIF: %1</source>
        <translation>GIF を書き終えられません：%1</translation>
    </message>
    <message>
        <source>cannot write the GIF&apos;s loop: %1</source>
        <translation>GIF の繰り返し指定を書き込めません：%1</translation>
    </message>
    <message>
        <source>an animation needs at least one frame</source>
        <translation>アニメーションには 1 つ以上のフレームが必要です</translation>
    </message>
    <message>
        <source>cannot make the GIF&apos;s palette</source>
        <translation>GIF のパレットを作れません</translation>
    </message>
    <message>
        <source>cannot write the GIF&apos;s screen: %1</source>
        <translation>GIF の画面情報を書き込めません：%1</translation>
    </message>
    <message>
        <source>cannot write the GIF&apos;s delay: %1</source>
        <translation>GIF の表示時間を書き込めません：%1</translation>
    </message>
    <message>
        <source>cannot write the GIF&apos;s frame: %1</source>
        <translation>GIF のフレームを書き込めません：%1</translation>
    </message>
    <message>
        <source>the picture &apos;%1&apos;, %2 x %3 dots at [%4, %5], lies wholly outside the sign&apos;s 128 x 32 dots: nothing of it would show</source>
        <translation>[%4, %5] に置いた %2 x %3 ドットの画像「%1」は表示器の 128 x 32 ドットの外にあり、何も表示されません</translation>
    </message>
    <message>
        <source>the picture &apos;%1&apos;, %2 x %3 dots at [%4, %5], must lie within the sign&apos;s 128 x 32 dots (clip = true cuts it at the sign&apos;s edges)</source>
        <translation>[%4, %5] に置いた %2 x %3 ドットの画像「%1」は表示器の 128 x 32 ドットの中に収めてください（clip = true を指定すると表示器の端で切り取ります）</translation>
    </message>
    <message>
        <source>%1… (%2 characters)</source>
        <translation>%1…（%2 文字）</translation>
    </message>
    <message>
        <source>the column names have spaces around them; read without them</source>
        <translation>列の名前の前後に空白があります。空白を除いた名前で読み込みます</translation>
    </message>
    <message>
        <source>a row has %1 of the %2 fields; the missing ones are read as empty</source>
        <translation>項目が %2 個のうち %1 個しかない行があります。足りない項目は空として読み込みます</translation>
    </message>
    <message>
        <source>two lines tried</source>
        <translation>2 行を試行</translation>
    </message>
    <message>
        <source>shorter forms of its words tried</source>
        <translation>語の略称を試行</translation>
    </message>
    <message>
        <source>the first items of its list tried</source>
        <translation>一覧の先頭の項目だけを試行</translation>
    </message>
    <message>
        <source>abbreviations must be a table of words, each with its shorter forms: &quot;駅前&quot; = [&quot;駅&quot;]</source>
        <translation>abbreviations は、語ごとに略称を並べたテーブルにしてください：&quot;駅前&quot; = [&quot;駅&quot;]</translation>
    </message>
    <message>
        <source>a word of abbreviations takes its shorter form or a list of them</source>
        <translation>abbreviations の語には、略称を 1 つか、略称の一覧を指定してください</translation>
    </message>
    <message>
        <source>abbreviations has an empty word</source>
        <translation>abbreviations に空の語があります</translation>
    </message>
    <message>
        <source>leaving it out tried</source>
        <translation>省くことを試行</translation>
    </message>
    <message>
        <source>fit takes condense, font, scroll, wrap, abbreviate, shorten and omit, not &apos;%1&apos;</source>
        <translation>fit には condense、font、scroll、wrap、abbreviate、shorten、omit のいずれかを指定してください（指定された値：「%1」）</translation>
    </message>
    <message>
        <source>green</source>
        <translation>緑</translation>
    </message>
    <message>
        <source>red</source>
        <translation>赤</translation>
    </message>
    <message>
        <source>orange</source>
        <translation>橙</translation>
    </message>
    <message>
        <source>off</source>
        <translation>消灯</translation>
    </message>
    <message>
        <source>%1 -&gt; %2: %3</source>
        <translation>%1→%2：%3 個</translation>
    </message>
    <message>
        <source>a text has no closing &apos;&quot;&apos; before its line ends</source>
        <translation>文字列を閉じる「&quot;」が行末までにありません</translation>
    </message>
    <message>
        <source>a text has no closing &quot;&apos;&quot; before its line ends</source>
        <translation>文字列を閉じる「&apos;」が行末までにありません</translation>
    </message>
</context>
<context>
    <name>transit</name>
    <message>
        <source>the zip is damaged or cut short</source>
        <translation>zip が壊れているか、途中で切れています</translation>
    </message>
    <message>
        <source>the zip is damaged: a file&apos;s checksum does not match</source>
        <translation>zip が壊れています：ファイルのチェックサムが合いません</translation>
    </message>
    <message>
        <source>a file of the zip is compressed in a way that cannot be read</source>
        <translation>zip の中のファイルが読めない方式で圧縮されています</translation>
    </message>
    <message>
        <source>a file of the zip is encrypted</source>
        <translation>zip の中のファイルが暗号化されています</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>メモリーが足りません</translation>
    </message>
    <message>
        <source>left out %1 routes whose route_id an earlier row has (the first here, &apos;%2&apos;); the earlier rows are kept</source>
        <translation>前の行と同じ route_id を持つ路線 %1 件を除きました（最初のものはこの行の「%2」です）。前の行のほうを残します</translation>
    </message>
    <message>
        <source>left out %1 trips whose route routes.txt does not have (the first here names the route &apos;%2&apos;)</source>
        <translation>routes.txt にない路線の便 %1 件を除きました（最初のものはこの行で、路線「%2」を指しています）</translation>
    </message>
    <message>
        <source>left out %1 trips whose trip_id an earlier row has (the first here, &apos;%2&apos;); the earlier rows are kept</source>
        <translation>前の行と同じ trip_id を持つ便 %1 件を除きました（最初のものはこの行の「%2」です）。前の行のほうを残します</translation>
    </message>
    <message>
        <source>left out %1 stop times whose trip trips.txt does not have (the first here names the trip &apos;%2&apos;)</source>
        <translation>trips.txt にない便の停車時刻 %1 件を除きました（最初のものはこの行で、便「%2」を指しています）</translation>
    </message>
    <message>
        <source>left out %1 stops whose stop_id an earlier row has (the first here, &apos;%2&apos;); the earlier rows are kept</source>
        <translation>前の行と同じ stop_id を持つ停留所 %1 件を除きました（最初のものはこの行の「%2」です）。前の行のほうを残します</translation>
    </message>
    <message>
        <source>%1 trips end at a stop that stops.txt does not have, and show no name for it (the first ends here, at &apos;%2&apos;)</source>
        <translation>便 %1 件の終点が stops.txt にない停留所なので、その名前を表示できません（最初のものはこの行の「%2」で終わります）</translation>
    </message>
</context>
</TS>
