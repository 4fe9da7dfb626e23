<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <comment>All other platforms</comment>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <comment>All other platforms</comment>
        <translation>ショートカット</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>ドライブ</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Cannot open &quot;%1&quot;: %2</source>
        <translation>「%1」を開けません：%2</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2</source>
        <translation>「%1」を読み込めません：%2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a dot data file: it holds %2 bytes, and a dot data file holds %3.</source>
        <translation>「%1」はドットデータファイルではありません：サイズが %2 バイトですが、ドットデータファイルは %3 バイトです。</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: %2</source>
        <translation type="vanished">「%1」を保存できません：%2</translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;: the name of &quot;%2&quot; cannot be written in this system&apos;s encoding, and another name in its folder reads the same.</source>
        <translation>「%1」を開けません：「%2」の名前はこのシステムの文字コードで表せず、同じフォルダーに同じ名前として読める別の名前があります。</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: the name of &quot;%2&quot; cannot be written in this system&apos;s encoding, and another name in its folder reads the same.</source>
        <translation>「%1」を保存できません：「%2」の名前はこのシステムの文字コードで表せず、同じフォルダーに同じ名前として読める別の名前があります。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is read-only. Replace it anyway?</source>
        <translation>「%1」は読み取り専用です。それでも上書きしますか？</translation>
    </message>
    <message>
        <source>Cannot save: another dotsign is writing into %1</source>
        <translation>保存できません：別の dotsign が %1 に書き込んでいます</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot; and &quot;%2&quot; in the folder &quot;%3&quot;.
&quot;%4&quot;: %5
The files that were there before are unchanged.</source>
        <translation>「%1」と「%2」をフォルダー「%3」に保存できません。
「%4」：%5
フォルダーにあった元のファイルは変更されていません。</translation>
    </message>
    <message>
        <source>Save changes to &quot;%1&quot;?</source>
        <translation>「%1」に変更を保存しますか？</translation>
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
    <name>main</name>
    <message>
        <source>Usage: dotsign-editor [FILE.dat]
</source>
        <translation>使い方: dotsign-editor [FILE.dat]
</translation>
    </message>
    <message>
        <source>Paints the dot picture of a 128 x 32 two-colour LED destination sign.
FILE.dat is opened at start-up as File &gt; open opens it.

  --help     show this help and exit
  --version  show the version and exit
</source>
        <translation>128 x 32 ドットの 2 色 LED 行先表示器のドット画像を描きます。
FILE.dat を指定すると、起動時に File &gt; open と同じように開きます。

  --help     このヘルプを表示して終了します
  --version  バージョンを表示して終了します
</translation>
    </message>
    <message>
        <source>dotsign-editor: unknown option &apos;%1&apos;
</source>
        <translation>dotsign-editor: オプション「%1」はありません
</translation>
    </message>
    <message>
        <source>dotsign-editor: one file at most, not %1
</source>
        <translation>dotsign-editor: 指定できるファイルは 1 個までです（%1 個指定されました）
</translation>
    </message>
    <message>
        <source>dotsign-editor needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)
</source>
        <translation>dotsign-editor にはグラフィカルなディスプレイが必要です（DISPLAY も WAYLAND_DISPLAY も設定されていません）
</translation>
    </message>
</context>
<context>
    <name>toolkit</name>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>予期しないエラーが発生しました。</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>破棄</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
</TS>
