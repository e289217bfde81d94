#!/usr/bin/perl
# Fails on a capturing lambda written inside a co_await expression. GCC 12 destroys such a lambda
# (and what it captured) twice, which corrupts the heap far from the cause; the lambda has to be a
# named local before the co_await.
use strict;
use warnings;

chdir $ARGV[0] or die "cannot enter $ARGV[0]\n";
my @files = grep { -f } split /\n/,
    `git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' 2>/dev/null`;
@files = split /\n/, `find src service tests bench -name '*.cpp' -o -name '*.h'` unless @files;

my $bad = 0;
for my $file (@files) {
    open my $in, '<', $file or next;
    my $text = do { local $/; <$in> };
    # Comments and strings say nothing about the code; blanked, lines keep their numbers.
    $text =~ s{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"}{ (my $gap = $&) =~ s/[^\n]/ /g; $gap }gse;
    while ($text =~ /\bco_await\b/g) {
        my $start = $-[0];
        # The awaited expression ends at the first ';' (or unmatched closer) outside brackets.
        my ($depth, $i) = (0, pos $text);
        for (; $i < length $text; $i++) {
            my $c = substr $text, $i, 1;
            if ($c =~ /[(\[{]/) { $depth++ }
            elsif ($c =~ /[)\]}]/) { last if --$depth < 0 }
            elsif ($c eq ';' && $depth == 0) { last }
        }
        my $expression = substr $text, $start, $i - $start;
        if ($expression =~ /[=(,]\s*\[[^\[\]]+\]\s*(?:\(|\{|mutable)/) {
            my $line = 1 + (substr($text, 0, $start) =~ tr/\n//);
            print "$file:$line: capturing lambda inside a co_await expression\n";
            $bad = 1;
        }
        pos($text) = $start + 8;
    }
}
print scalar(@files), " files checked\n" unless $bad;
exit $bad;
